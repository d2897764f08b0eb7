/*
 * Keeps dialog items in one array, lets a caller operate them as a user at the screen would, and
 * writes their state as JSON lines. A handle is the item's array position plus one, and parents
 * refer to children by handle, because adding an item may move the array and invalidate pointers.
 * Actions on a control or tab first pass Usable, which checks that a user could reach the item,
 * and then run the registered callbacks. A refused action returns false and leaves the reason in
 * error_.
 */
#include "minihost/dialog.h"

#include <cstdio>
#include <utility>

namespace minihost {

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Dialog:
      return "dialog";
    case ControlKind::TabControl:
      return "tab";
    case ControlKind::Page:
      return "page";
    case ControlKind::Frame:
      return "frame";
    case ControlKind::Label:
      return "label";
    case ControlKind::Button:
      return "button";
    case ControlKind::Toggle:
      return "toggle";
    case ControlKind::TextField:
      return "textfield";
    case ControlKind::List:
      return "list";
  }
  return "?";
}

// The toolkit is built on the first call and shared by the whole process.
Toolkit& Gui() {
  static Toolkit toolkit;
  return toolkit;
}

int32_t Toolkit::Add(Control control) {
  control.handle = static_cast<int32_t>(items_.size()) + 1;
  // The parent pointer is used up before the push_back below, which may move the items.
  if (Control* parent = Find(control.parent)) {
    // A page is numbered within its tab control, a control within its page.
    if (control.kind == ControlKind::Page || parent->kind == ControlKind::Page) {
      // The number is taken before the child is appended, so the third child gets 3. A control
      // outside a page keeps the number it came with.
      control.number = static_cast<int32_t>(parent->children.size()) + 1;
    }
    parent->children.push_back(control.handle);
    // The first page added becomes the current one, without an activate callback.
    if (control.kind == ControlKind::Page && parent->currentPage == kTecGUIBadId) {
      parent->currentPage = control.handle;
    }
  }
  items_.push_back(std::move(control));
  return items_.back().handle;
}

// The pointer goes stale when Add grows the array or Reset clears it; keep the handle across such
// calls.
Control* Toolkit::Find(int32_t handle) {
  if (handle < 1 || handle > static_cast<int32_t>(items_.size())) return nullptr;
  return &items_[handle - 1];
}

const Control* Toolkit::Find(int32_t handle) const {
  if (handle < 1 || handle > static_cast<int32_t>(items_.size())) return nullptr;
  return &items_[handle - 1];
}

bool Toolkit::IsUp(int32_t dialog) const {
  const Control* d = Find(dialog);
  return d && d->kind == ControlKind::Dialog && d->up;
}

Control* Toolkit::FindKind(int32_t handle, ControlKind kind) {
  Control* c = Find(handle);
  return c && c->kind == kind ? c : nullptr;
}

// Turns a position counted from 1 into the handle of the page there.
int32_t Toolkit::PageAt(int32_t tab, int32_t position) const {
  const Control* t = Find(tab);
  if (!t || t->kind != ControlKind::TabControl) return kTecGUIBadId;
  if (position < 1 || position > static_cast<int32_t>(t->children.size())) return kTecGUIBadId;
  return t->children[position - 1];
}

int32_t Toolkit::FirstDialog() const {
  for (const Control& c : items_)
    if (c.kind == ControlKind::Dialog) return c.handle;
  return kTecGUIBadId;
}

int32_t Toolkit::FirstTab() const {
  const Control* d = Find(FirstDialog());
  if (!d) return kTecGUIBadId;
  // Looks at the direct children of the first dialog; a tab control nested deeper is not found.
  for (int32_t h : d->children)
    if (Find(h)->kind == ControlKind::TabControl) return h;
  return kTecGUIBadId;
}

// Takes the page and control numbers that Dump prints, both counted from 1 within the first tab
// control of the first dialog.
Control* Toolkit::ControlAt(int32_t pageNumber, int32_t number) {
  Control* page = Find(PageAt(FirstTab(), pageNumber));
  if (!page || number < 1 || number > static_cast<int32_t>(page->children.size())) return nullptr;
  return Find(page->children[number - 1]);
}

// The result is 0 for a control that does not sit directly on a page.
int32_t Toolkit::PageNumberOf(const Control& control) const {
  const Control* page = Find(control.parent);
  return page && page->kind == ControlKind::Page ? page->number : 0;
}

// Tests existence, kind, sensitivity and then the ancestors, so error_ names the first obstacle.
// The out pointer is set on success alone and goes stale like any from Find.
bool Toolkit::Usable(int32_t handle, ControlKind kind, Control** out) {
  Control* c = Find(handle);
  if (!c) {
    error_ = "no dialog item with handle " + std::to_string(handle);
    return false;
  }
  if (c->kind != kind) {
    error_ = std::string("item ") + std::to_string(handle) + " is a " + KindName(c->kind) +
             ", not a " + KindName(kind);
    return false;
  }
  if (!c->sensitive) {
    error_ = std::string("the ") + KindName(kind) + " is insensitive";
    return false;
  }
  // Walk up to the dialog; on the way the page must be the current one of its tab control.
  const Control* child = c;
  // The child trails one level behind p, so at a tab control it is the page that holds the item. A
  // button on page 2 is refused while page 1 is current, and nested tab controls are checked at
  // each level.
  for (const Control* p = Find(c->parent); p; child = p, p = Find(p->parent)) {
    if (p->kind == ControlKind::TabControl && p->currentPage != child->handle) {
      error_ = "the " + std::string(KindName(kind)) + " is on page " +
               std::to_string(child->number) + ", which is not the current page";
      return false;
    }
    if (p->kind == ControlKind::Dialog && !p->up) {
      error_ = "the dialog is not on the screen";
      return false;
    }
  }
  *out = c;
  return true;
}

bool Toolkit::Launch(int32_t dialog) {
  Control* d = FindKind(dialog, ControlKind::Dialog);
  if (!d) {
    error_ = "no dialog with handle " + std::to_string(dialog);
    return false;
  }
  // The flag is set before the callback, so the callback finds the dialog already up.
  d->up = true;
  if (TecGUIVoidCallback_pf init = d->voidCallback) init();
  return true;
}

bool Toolkit::Close(int32_t dialog) {
  Control* d = FindKind(dialog, ControlKind::Dialog);
  if (!d || !d->up) {
    error_ = "the dialog is not on the screen";
    return false;
  }
  // With a close callback, the up flag is left for the callback to change, and true means the
  // request was delivered, not that the dialog is down. Without one, the dialog goes down here.
  if (TecGUIVoidCallback_pf close = d->closeCallback) {
    close();
  } else {
    d->up = false;
  }
  return true;
}

bool Toolkit::Type(int32_t field, const std::string& text) {
  Control* c = nullptr;
  if (!Usable(field, ControlKind::TextField, &c)) return false;
  c->text = text;
  // The callback gets the caller's string and not c->text, because it may add items and so move
  // the control. The new text is stored first, so the callback can read it from the control.
  if (TecGUITextCallback_pf cb = c->textCallback) cb(text.c_str());
  return true;
}

bool Toolkit::Press(int32_t button) {
  Control* c = nullptr;
  if (!Usable(button, ControlKind::Button, &c)) return false;
  if (TecGUIVoidCallback_pf cb = c->voidCallback) cb();
  return true;
}

bool Toolkit::SetToggle(int32_t toggle, bool on) {
  Control* c = nullptr;
  if (!Usable(toggle, ControlKind::Toggle, &c)) return false;
  c->toggleOn = on;
  // The callback takes its value by address, so the flag is copied into an integer that lives
  // through the call. It also runs when the toggle already had this state.
  const int32_t value = on ? 1 : 0;
  if (TecGUIIntCallback_pf cb = c->intCallback) cb(&value);
  return true;
}

bool Toolkit::Pick(int32_t list, int32_t position) {
  Control* c = nullptr;
  if (!Usable(list, ControlKind::List, &c)) return false;
  // Positions count from 1, so an empty list refuses every pick.
  if (position < 1 || position > static_cast<int32_t>(c->items.size())) {
    error_ = "the list has " + std::to_string(c->items.size()) + " items, no item " +
             std::to_string(position);
    return false;
  }
  c->selection = position;
  if (TecGUIIntCallback_pf cb = c->intCallback) cb(&position);
  return true;
}

bool Toolkit::SwitchPage(int32_t tab, int32_t position) {
  Control* t = nullptr;
  if (!Usable(tab, ControlKind::TabControl, &t)) return false;
  // From here on pages are handled by handle, and handles, not positions, are what both callbacks
  // receive.
  const int32_t next = PageAt(tab, position);
  if (next == kTecGUIBadId) {
    error_ = "the tab control has no page " + std::to_string(position);
    return false;
  }
  const int32_t previous = t->currentPage;
  if (previous == next) return true;  // the current tab clicked again: nothing happens
  // Both callbacks are read before either runs, since t may no longer be valid after the first
  // one.
  TecGUIIntCallback_pf deactivate = t->deactivateCallback;
  TecGUIIntCallback_pf activate = t->intCallback;
  // The old page is still current while deactivate runs, and the new one is current by the time
  // activate runs.
  if (deactivate && previous != kTecGUIBadId) deactivate(&previous);
  // A callback that adds items may move the tab control: look it up again.
  Find(tab)->currentPage = next;
  if (activate) activate(&next);
  return true;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0 when the bytes there
// are not one (a stray continuation byte, a truncated, overlong or surrogate sequence).
size_t Utf8SequenceLength(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  // The leading bits give the length: 0xE2 is 1110 0010, so three bytes. A continuation byte,
  // 10xxxxxx, matches no pattern and yields 0.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // This bound has to come before the tests below, which read up to n - 1 bytes further on.
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  // 0xC0 and 0xC1 could encode nothing but values below 0x80, which fit in one byte.
  if (n == 2 && b < 0xC2) return 0;                                          // overlong
  if (n == 3 && b == 0xE0 && byte(i + 1) < 0xA0) return 0;                   // overlong
  if (n == 3 && b == 0xED && byte(i + 1) >= 0xA0) return 0;                  // surrogate
  if (n == 4 && b == 0xF0 && byte(i + 1) < 0x90) return 0;                   // overlong
  if (n == 4 && (b > 0xF4 || (b == 0xF4 && byte(i + 1) >= 0x90))) return 0;  // past U+10FFFF
  return n;
}

}  // namespace

// Returns the text with its surrounding quotes, ready to be placed in a JSON line.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // The loop header has no step because an iteration consumes between one and four bytes.
  for (size_t i = 0; i < text.size();) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch >= 0x80) {
      // Names from users' files need not be UTF-8: bytes that are not are shown as the
      // replacement character, so the text stays valid JSON.
      const size_t n = Utf8SequenceLength(text, i);
      out += n ? text.substr(i, n) : std::string("\\ufffd");
      // After a bad byte the scan moves on by one, so a valid character right behind it is still
      // kept.
      i += n ? n : 1;
      continue;
    }
    ++i;
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (ch < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", ch);
          out += buf;
        } else {
          out += static_cast<char>(ch);
        }
    }
  }
  return out + "\"";
}

// Produces one line per control, page by page in the order of adding, and no lines when there is
// no dialog with a tab control.
std::vector<std::string> Toolkit::Dump() const {
  std::vector<std::string> lines;
  const Control* tab = Find(FirstTab());
  if (!tab) return lines;
  for (int32_t pageHandle : tab->children) {
    const Control* page = Find(pageHandle);
    for (int32_t h : page->children) lines.push_back(ControlJson(*page, *Find(h)));
  }
  return lines;
}

std::string Toolkit::ControlJson(const Control& page, const Control& c) const {
  std::string line = "{\"page\": " + std::to_string(page.number) +
                     ", \"number\": " + std::to_string(c.number) + ", \"kind\": \"" +
                     KindName(c.kind) + "\", \"text\": " + JsonString(c.text) +
                     ", \"sensitive\": " + (c.sensitive ? "true" : "false") + ", \"value\": ";
  // Toggles alone carry a value; other kinds print null so that all lines have the same keys.
  line += c.kind == ControlKind::Toggle ? (c.toggleOn ? "1" : "0") : "null";
  line += ", \"items\": [";
  for (size_t i = 0; i < c.items.size(); ++i) {
    if (i) line += ", ";
    line += JsonString(c.items[i]);
  }
  // The selection is written as stored, counted from 1 when it comes from Pick, and "tab" holds
  // the title of the page.
  return line + "], \"selection\": " + std::to_string(c.selection) +
         ", \"x\": " + std::to_string(c.x) + ", \"y\": " + std::to_string(c.y) +
         ", \"width\": " + std::to_string(c.width) + ", \"height\": " + std::to_string(c.height) +
         ", \"tab\": " + JsonString(page.text) + "}";
}

// Numbering starts again at 1, so a handle kept from before may name a different item afterwards.
void Toolkit::Reset() {
  items_.clear();
  error_.clear();
}

}  // namespace minihost
