// The dialog toolkit operations of host/tecgui.h over the toolkit model. Operations given a
// handle that names nothing, or an item of another kind, do nothing. None lets an exception out
// (minihost/no_throw.h): an item that cannot be allocated is not made (a bad id).
#include "host/tecgui.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/tecutil.h"
#include "minihost/dialog.h"
#include "minihost/no_throw.h"

using minihost::Control;
using minihost::ControlKind;
using minihost::Gui;
using minihost::NoThrow;

namespace {

Control Item(ControlKind kind, int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
             const char* text) {
  Control c;
  c.kind = kind;
  c.parent = parent;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  c.text = text ? text : "";
  return c;
}

// Controls go onto a dialog or a page: the new control's handle, or a bad id for another parent.
int32_t AddToContainer(Control c) {
  const Control* p = Gui().Find(c.parent);
  if (!p || (p->kind != ControlKind::Dialog && p->kind != ControlKind::Page)) return kTecGUIBadId;
  return Gui().Add(std::move(c));
}

// A new item of a kind with the place, size and text, given its remaining settings by `set`
// and added by `add`; a bad id when it cannot be allocated.
template <typename Set, typename Add>
int32_t NewItem(ControlKind kind, int32_t parent, int32_t x, int32_t y, int32_t width,
                int32_t height, const char* text, Set&& set, Add&& add) noexcept {
  return NoThrow(kTecGUIBadId, [&] {
    Control c = Item(kind, parent, x, y, width, height, text);
    set(c);
    return add(std::move(c));
  });
}

int32_t AddItem(Control c) {
  return Gui().Add(std::move(c));
}

// A null text is an empty one.
void SetText(int32_t control, ControlKind kind, const char* text) {
  NoThrow([&] {
    if (Control* c = Gui().FindKind(control, kind)) c->text = text ? text : "";
  });
}

}  // namespace

extern "C" {

int32_t TecGUIDialogCreateModeless(int32_t parentDialog, int32_t width, int32_t height,
                                   const char* title, TecGUIVoidCallback_pf initCallback,
                                   TecGUIVoidCallback_pf closeCallback,
                                   TecGUIVoidCallback_pf /*helpCallback*/) {
  return NewItem(
      ControlKind::Dialog, parentDialog, 0, 0, width, height, title,
      [&](Control& c) {
        c.voidCallback = initCallback;
        c.closeCallback = closeCallback;
      },
      AddItem);
}

void TecGUIDialogLaunch(int32_t dialog) {
  NoThrow([&] { Gui().Launch(dialog); });
}

void TecGUIDialogDrop(int32_t dialog) {
  if (Control* d = Gui().FindKind(dialog, ControlKind::Dialog)) d->up = false;
}

int32_t TecGUITabAdd(int32_t parentDialog, int32_t x, int32_t y, int32_t width, int32_t height,
                     TecGUIIntCallback_pf activateCallback,
                     TecGUIIntCallback_pf deactivateCallback) {
  if (!Gui().FindKind(parentDialog, ControlKind::Dialog)) return kTecGUIBadId;
  return NewItem(
      ControlKind::TabControl, parentDialog, x, y, width, height, nullptr,
      [&](Control& c) {
        c.intCallback = activateCallback;
        c.deactivateCallback = deactivateCallback;
      },
      AddItem);
}

int32_t TecGUITabAddPage(int32_t tab, const char* caption) {
  if (!Gui().FindKind(tab, ControlKind::TabControl)) return kTecGUIBadId;
  return NewItem(
      ControlKind::Page, tab, 0, 0, 0, 0, caption, [](Control&) {}, AddItem);
}

void TecGUIFrameAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                    const char* title) {
  NewItem(
      ControlKind::Frame, parent, x, y, width, height, title, [](Control&) {}, AddToContainer);
}

int32_t TecGUILabelAdd(int32_t parent, int32_t x, int32_t y, const char* text) {
  return NewItem(
      ControlKind::Label, parent, x, y, 0, 0, text, [](Control&) {}, AddToContainer);
}

int32_t TecGUIButtonAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                        const char* text, TecGUIVoidCallback_pf pressCallback) {
  return NewItem(
      ControlKind::Button, parent, x, y, width, height, text,
      [&](Control& c) { c.voidCallback = pressCallback; }, AddToContainer);
}

void TecGUIButtonSetText(int32_t control, const char* text) {
  SetText(control, ControlKind::Button, text);
}

int32_t TecGUIToggleAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                        const char* text, TecGUIIntCallback_pf valueChangedCallback) {
  return NewItem(
      ControlKind::Toggle, parent, x, y, width, height, text,
      [&](Control& c) { c.intCallback = valueChangedCallback; }, AddToContainer);
}

void TecGUIToggleSet(int32_t control, bool on) {
  if (Control* c = Gui().FindKind(control, ControlKind::Toggle)) c->toggleOn = on;
}

int32_t TecGUITextFieldAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                           TecGUITextCallback_pf valueChangedCallback) {
  return NewItem(
      ControlKind::TextField, parent, x, y, width, height, nullptr,
      [&](Control& c) { c.textCallback = valueChangedCallback; }, AddToContainer);
}

bool TecGUITextFieldGetDouble(int32_t control, double* value) {
  const Control* c = Gui().FindKind(control, ControlKind::TextField);
  if (!c || !value) return false;
  // The whole text, apart from surrounding blanks, must be one finite number.
  const char* begin = c->text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

char* TecGUITextFieldGetString(int32_t control) {
  const Control* c = Gui().FindKind(control, ControlKind::TextField);
  if (!c) return nullptr;
  char* text = TecUtilStringAlloc(static_cast<int32_t>(c->text.size()), "text field");
  std::memcpy(text, c->text.c_str(), c->text.size() + 1);
  return text;
}

void TecGUITextFieldSetDouble(int32_t control, double value, const char* format) {
  Control* c = Gui().FindKind(control, ControlKind::TextField);
  if (!c || !format) return;
  char buf[128];
  std::snprintf(buf, sizeof buf, format, value);
  NoThrow([&] { c->text = buf; });
}

void TecGUITextFieldSetString(int32_t control, const char* text) {
  Control* c = Gui().FindKind(control, ControlKind::TextField);
  if (!c || !text) return;
  NoThrow([&] { c->text = text; });
}

int32_t TecGUIListAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                      bool multiSelection, TecGUIIntCallback_pf selectCallback) {
  return NewItem(
      ControlKind::List, parent, x, y, width, height, nullptr,
      [&](Control& c) {
        c.multiSelection = multiSelection;
        c.intCallback = selectCallback;
      },
      AddToContainer);
}

void TecGUIListAppendItem(int32_t control, const char* text) {
  NoThrow([&] {
    if (Control* c = Gui().FindKind(control, ControlKind::List))
      c->items.emplace_back(text ? text : "");
  });
}

void TecGUIListDeleteAllItems(int32_t control) {
  if (Control* c = Gui().FindKind(control, ControlKind::List)) {
    c->items.clear();
    c->selection = 0;
    c->topItem = 0;
  }
}

int32_t TecGUIListGetItemCount(int32_t control) {
  const Control* c = Gui().FindKind(control, ControlKind::List);
  return c ? static_cast<int32_t>(c->items.size()) : 0;
}

void TecGUIListSetSelectedItem(int32_t control, int32_t position) {
  Control* c = Gui().FindKind(control, ControlKind::List);
  if (!c) return;
  // A position outside the items clears the selection, as with an empty list.
  c->selection = position >= 1 && position <= static_cast<int32_t>(c->items.size()) ? position : 0;
}

int32_t TecGUIListGetSelectedItem(int32_t control) {
  const Control* c = Gui().FindKind(control, ControlKind::List);
  return c ? c->selection : 0;
}

void TecGUIListSetTopItemNum(int32_t control, int32_t position) {
  Control* c = Gui().FindKind(control, ControlKind::List);
  if (c && position >= 1 && position <= static_cast<int32_t>(c->items.size()))
    c->topItem = position;
}

void TecGUISetSensitivity(int32_t control, bool sensitive) {
  if (Control* c = Gui().Find(control)) c->sensitive = sensitive;
}

}  // extern "C"
