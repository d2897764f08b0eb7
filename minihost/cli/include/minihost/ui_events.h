// The dialog events of an interactive session, one implementation for the scripted session
// (`minihost ui`, one event per line) and the page of `minihost gui` (one event per request).
//
//   menu MENU ENTRY            pick a menu entry (menu, then the entry text)
//   page N                     switch the tab control to page N
//   type P.K TEXT              type TEXT into control K of page P and commit it
//   toggle P.K on|off          switch a toggle
//   press P.K                  press a button
//   select P.K N               pick item N of a list
//   file PATH | file cancel    the answer of the next file dialog
//   close                      close the dialog
//   dump                       every control as one JSON object per line on standard output
//   load MODEL.dat             read a data set in place of the current one
//   write OUT.dat              write the data set
//   home DIR                   the host's home directory (where settings are saved)
//   layout FILE | layout none  the current layout file name
//
// Controls are numbered on each page from 1 in creation order, frames included.
#pragma once

#include <cstdint>
#include <string>

namespace minihost {

enum class UiEventKind {
  None,  // a blank line or a comment
  Menu,
  Page,
  Type,
  Toggle,
  Press,
  Select,
  File,
  Close,
  Dump,
  Load,
  Write,
  Home,
  Layout
};

struct UiEvent {
  UiEventKind kind = UiEventKind::None;
  std::string menu;  // Menu: the menu; Page/Type/...: unused
  std::string text;  // Menu: entry; Type: text; File/Load/Write: path; Home, Layout: value
  int32_t page = 0, number = 0;  // the control P.K, or the page of a page switch
  bool on = false;               // Toggle
  int32_t item = 0;              // Select
  bool cancel = false;           // File: cancel instead of a path
  bool nodal = false;            // Load: cell-centred variables averaged to the nodes
};

// The event of one script line; false with the reason when the line is not an event.
bool ParseUiEvent(const std::string& line, UiEvent* event, std::string* error);

// The word that names an event kind in scripts ("menu", "type", ...); "" for None.
const char* UiEventWord(UiEventKind kind);
// The kind named by a word; None when the word names no event.
UiEventKind UiEventKindOf(const std::string& word);

// Carries out one event on the host's toolkit and data set, as the user's action would; false
// with the reason when it cannot be done. `out` receives the lines of a dump.
bool CarryOutUiEvent(const UiEvent& event, std::string* out, std::string* error);

}  // namespace minihost
