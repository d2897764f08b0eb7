// The dialog's layout: one modeless dialog with a tab control of eight pages, and one table of
// every item of the pages in creation order. Each builder creates its items once; later calls
// return at once and leave every handle as it is.
#pragma once

#include <cstdint>
#include <vector>

enum class LayoutKind { Frame, Label, Button, Toggle, TextField, List };

// One item of a page: its kind, place and size (labels size themselves), text, handle (none
// for frames) and callback (the one its kind takes; none for frames and labels).
struct LayoutItem {
  int page;
  LayoutKind kind;
  int32_t x, y, width, height;
  const char* text;
  int32_t* handle;
  void (*pressed)();                     // buttons
  void (*chosen)(const int32_t* value);  // toggles and lists
  int32_t (*edited)(const char* text);   // text fields
};

// Every item of the eight pages, page by page, each page in creation order.
const std::vector<LayoutItem>& DialogLayout();
int32_t* PageHandle(int page);

void BuildDialog1(int32_t parentDialog);
void BuildTab1_1(int32_t tab);
void BuildTab2_1(int32_t tab);
void BuildTab3_1(int32_t tab);
void BuildTab4_1(int32_t tab);
void BuildTab5_1(int32_t tab);
void BuildTab6_1(int32_t tab);
void BuildTab7_1(int32_t tab);
void BuildTab8_1(int32_t tab);
