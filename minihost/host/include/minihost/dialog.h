// The stand-in host's dialog toolkit: dialogs, tab controls with pages, and the controls on the
// pages (frames, labels, buttons, toggles, text fields, single-selection lists), each with its
// handle, kind, text, place, size, sensitivity, value and callbacks.
//
// The add-ons reach it through the operations of host/tecgui.h. Tests and the scripted session
// drive it through the event operations below, which do what the host does when the user acts:
// change the control's state first, then call the add-on's callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/tecgui.h"

namespace minihost {

enum class ControlKind { Dialog, TabControl, Page, Frame, Label, Button, Toggle, TextField, List };

// "dialog", "tab", "page", "frame", "label", "button", "toggle", "textfield", "list".
const char* KindName(ControlKind kind);

struct Control {
  int32_t handle = kTecGUIBadId;
  ControlKind kind = ControlKind::Label;
  int32_t parent = kTecGUIBadId;  // the dialog, tab control or page that holds the item
  // Position among the items of its page (frames included), 1-based in creation order; for a
  // page, its position in the tab control.
  int32_t number = 0;
  std::string text;  // title, caption, tab text, button or toggle text, text-field contents
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool sensitive = true;
  bool toggleOn = false;
  bool multiSelection = false;
  std::vector<std::string> items;
  int32_t selection = 0;  // 1-based, 0 = none
  int32_t topItem = 0;
  // Dialog: init and close. Button: press (voidCallback). Toggle, list: intCallback. Tab
  // control: activate (intCallback) and deactivate. Text field: textCallback.
  TecGUIVoidCallback_pf voidCallback = nullptr;
  TecGUIVoidCallback_pf closeCallback = nullptr;
  TecGUIIntCallback_pf intCallback = nullptr;
  TecGUIIntCallback_pf deactivateCallback = nullptr;
  TecGUITextCallback_pf textCallback = nullptr;
  std::vector<int32_t> children;
  bool up = false;                     // dialog on the screen
  int32_t currentPage = kTecGUIBadId;  // tab control
};

class Toolkit {
 public:
  // ---- Building (the host side of host/tecgui.h) ----
  int32_t Add(Control control);
  Control* Find(int32_t handle);
  const Control* Find(int32_t handle) const;
  // The item of a kind, or null when the handle names nothing or another kind.
  Control* FindKind(int32_t handle, ControlKind kind);
  const std::vector<Control>& Items() const { return items_; }
  // The page of a tab control at a 1-based position; kTecGUIBadId when absent.
  int32_t PageAt(int32_t tab, int32_t position) const;
  // The item with the given number on the given page (page numbered 1.. in the first tab
  // control of the first dialog); null when absent.
  Control* ControlAt(int32_t pageNumber, int32_t number);
  // The first dialog and its first tab control, kTecGUIBadId when none.
  int32_t FirstDialog() const;
  int32_t FirstTab() const;
  // True when the handle names a dialog that is on the screen.
  bool IsUp(int32_t dialog) const;
  // Number of a page (1-based) within its tab control; 0 for a control outside any page.
  int32_t PageNumberOf(const Control& control) const;

  // ---- Events, as the host fires them. Each returns false with a reason in Error() when the
  // user could not have done it (no such control, wrong kind, dialog not up, insensitive). ----
  bool Launch(int32_t dialog);
  // The user closes the dialog (its close callback decides what happens).
  bool Close(int32_t dialog);
  // Type a text into a field and commit it.
  bool Type(int32_t field, const std::string& text);
  bool Press(int32_t button);
  bool SetToggle(int32_t toggle, bool on);
  bool Pick(int32_t list, int32_t position);
  // Switch the tab control to the page at a 1-based position: the deactivate callback with
  // the old page, then the activate callback with the new one.
  bool SwitchPage(int32_t tab, int32_t position);
  const std::string& Error() const { return error_; }

  // A control of a page as one JSON object, the one form that `minihost ui`'s dump prints and
  // the page draws: page, number, kind, text, sensitive, value (toggle state 1 or 0, null
  // otherwise), items, selection, x, y, width, height (0 for the size of a label), tab (the
  // page's tab text).
  std::string ControlJson(const Control& page, const Control& control) const;
  // ControlJson of every control of the pages of the first dialog, in page and creation order.
  std::vector<std::string> Dump() const;

  // Forgets every dialog and control.
  void Reset();

 private:
  bool Usable(int32_t handle, ControlKind kind, Control** out);

  std::vector<Control> items_;  // item with handle h at index h - 1
  std::string error_;
};

// The host's one toolkit.
Toolkit& Gui();

// Quotes a text as a JSON string.
std::string JsonString(const std::string& text);

}  // namespace minihost
