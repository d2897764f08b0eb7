/*
 * Translates script lines into event records and carries the records out on the host. ParseUiEvent
 * checks only the form of a line and touches no host state, while CarryOutUiEvent checks whether
 * the event is possible now, for instance whether a dialog is open and the control has the right
 * kind. Both report failure by returning false with a reason. They share the toolkit and host
 * state through Gui() and Host(), so each event builds on what earlier ones left behind.
 */
#include "minihost/ui_events.h"

#include <cstdlib>
#include <utility>

#include "minihost/data_formats.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"

namespace minihost {
namespace {

struct KindWord {
  UiEventKind kind;
  const char* word;
};

// The single table for both directions of the word look-up. None has no row, which is why it maps
// to an empty word and why an unknown word maps to None.
constexpr KindWord kWords[] = {
    {UiEventKind::Menu, "menu"},     {UiEventKind::Page, "page"},   {UiEventKind::Type, "type"},
    {UiEventKind::Toggle, "toggle"}, {UiEventKind::Press, "press"}, {UiEventKind::Select, "select"},
    {UiEventKind::File, "file"},     {UiEventKind::Close, "close"}, {UiEventKind::Dump, "dump"},
    {UiEventKind::Load, "load"},     {UiEventKind::Write, "write"}, {UiEventKind::Home, "home"},
    {UiEventKind::Layout, "layout"},
};

// The first word of a text and the rest after the blanks that follow it.
std::string SplitWord(const std::string& text, std::string* rest) {
  // "type 1.15 370" gives "type" and leaves "1.15 370"; a second call gives "1.15" and leaves
  // "370". Blanks inside the remainder are kept. The remainder must be a different string from the
  // input, as it is written before the word is cut out.
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) {
    rest->clear();
    return "";
  }
  size_t end = text.find_first_of(" \t", begin);
  if (end == std::string::npos) end = text.size();
  const size_t restBegin = text.find_first_not_of(" \t", end);
  *rest = restBegin == std::string::npos ? "" : text.substr(restBegin);
  return text.substr(begin, end - begin);
}

// Accepts whole numbers from 1 to 1000000 with nothing behind them, so "0" and "12a" fail. The
// range is checked on the long before narrowing; a number too large for strtol comes back as its
// limit and is refused too.
bool ParseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < 1 || v > 1000000) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// Removes the carriage return of files with Windows line ends, and with it any blanks at the end
// of a typed text.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

bool ParseControl(const std::string& ref, UiEvent* e, std::string* error) {
  // Splits at the first dot: "1.15" is control 15 of page 1, while "1.2.3" fails because "2.3" is
  // not a whole number.
  const size_t dot = ref.find('.');
  if (dot == std::string::npos || !ParseInt(ref.substr(0, dot), &e->page) ||
      !ParseInt(ref.substr(dot + 1), &e->number)) {
    *error = "'" + ref + "' is not a control (PAGE.NUMBER)";
    return false;
  }
  return true;
}

bool NeedsText(const UiEvent& e, const char* what, std::string* error) {
  if (!e.text.empty()) return true;
  *error = std::string(UiEventWord(e.kind)) + " expects " + what;
  return false;
}

bool DialogUp(std::string* error) {
  if (Gui().FirstDialog() != kTecGUIBadId) return true;
  *error = "no dialog has been opened";
  return false;
}

// The handle of control P.K of a kind.
bool ControlOf(const UiEvent& e, ControlKind kind, int32_t* handle, std::string* error) {
  // The dialog is checked first, so that without one the message says so instead of complaining
  // about a missing control.
  if (!DialogUp(error)) return false;
  const Control* c = Gui().ControlAt(e.page, e.number);
  const std::string ref = std::to_string(e.page) + "." + std::to_string(e.number);
  if (!c) {
    *error = "page " + std::to_string(e.page) + " has no control " + std::to_string(e.number);
    return false;
  }
  // Keeps an event from reaching a control of another kind, such as a press on a text field.
  if (c->kind != kind) {
    *error = "control " + ref + " is a " + KindName(c->kind) + ", not a " + KindName(kind);
    return false;
  }
  *handle = c->handle;
  return true;
}

}  // namespace

const char* UiEventWord(UiEventKind kind) {
  for (const KindWord& w : kWords)
    if (w.kind == kind) return w.word;
  return "";
}

UiEventKind UiEventKindOf(const std::string& word) {
  for (const KindWord& w : kWords)
    if (word == w.word) return w.kind;
  return UiEventKind::None;
}

bool ParseUiEvent(const std::string& rawLine, UiEvent* e, std::string* error) {
  *e = UiEvent();
  const std::string line = TrimRight(rawLine);
  std::string rest;
  const std::string word = SplitWord(line, &rest);
  // A blank line or comment succeeds with kind None, whereas an unknown word reaches the same kind
  // below and fails.
  if (word.empty() || word[0] == '#') return true;
  e->kind = UiEventKindOf(word);
  std::string tail;
  switch (e->kind) {
    case UiEventKind::None:
      *error = "unknown event '" + word + "'";
      return false;
    case UiEventKind::Menu:
      // The menu name is a single word; everything after it is the entry text, blanks included.
      e->menu = SplitWord(rest, &e->text);
      return true;
    case UiEventKind::Page:
      if (!ParseInt(rest, &e->page)) {
        *error = "page expects a page number, not '" + rest + "'";
        return false;
      }
      return true;
    case UiEventKind::Type:
      // The text is stored while the argument is evaluated, before the control is checked. It may
      // be empty: "type 1.15" enters an empty text.
      return ParseControl(SplitWord(rest, &e->text), e, error);
    case UiEventKind::Toggle:
      if (!ParseControl(SplitWord(rest, &tail), e, error)) return false;
      if (tail != "on" && tail != "off") {
        *error = "toggle expects on or off, not '" + tail + "'";
        return false;
      }
      e->on = tail == "on";
      return true;
    case UiEventKind::Press:
      return ParseControl(rest, e, error);
    case UiEventKind::Select:
      if (!ParseControl(SplitWord(rest, &tail), e, error)) return false;
      if (!ParseInt(tail, &e->item)) {
        *error = "select expects an item number, not '" + tail + "'";
        return false;
      }
      return true;
    case UiEventKind::File:
      e->cancel = rest == "cancel";
      e->text = e->cancel ? "" : rest;
      return e->cancel || NeedsText(*e, "a path or cancel", error);
    case UiEventKind::Close:
    case UiEventKind::Dump:
      return true;
    case UiEventKind::Load:
    case UiEventKind::Write:
      // load --nodal FILE: cell values averaged to the nodes.
      if (e->kind == UiEventKind::Load && rest.rfind("--nodal ", 0) == 0) {
        e->nodal = true;
        // Drops the eight characters of the option and its blank, so "--nodal a.dat" leaves
        // "a.dat".
        rest = rest.substr(8);
      }
      e->text = rest;
      return NeedsText(*e, "a file name", error);
    case UiEventKind::Home:
      e->text = rest;
      return NeedsText(*e, "a folder", error);
    case UiEventKind::Layout:
      // An empty text stands for no layout, and a bare "layout" means the same as "layout none".
      e->text = rest == "none" ? "" : rest;
      return true;
  }
  return true;
}

bool CarryOutUiEvent(const UiEvent& e, std::string* out, std::string* error) {
  Toolkit& gui = Gui();
  int32_t handle = 0;
  // Passes on the toolkit's result and fetches its error text on failure, so it fits toolkit calls
  // only.
  auto done = [&](bool ok) {
    if (!ok) *error = gui.Error();
    return ok;
  };
  switch (e.kind) {
    case UiEventKind::None:
      return true;
    case UiEventKind::Menu:
      for (const MenuEntry& m : Host().menuEntries) {
        if (m.path == e.menu && m.label == e.text) {
          // Returns straight after the callback, so the loop does not go on over a list the
          // callback may have changed. Menu and entry must match exactly, including letter case.
          m.callback();
          return true;
        }
      }
      *error = "no menu entry '" + e.text + "' in menu '" + e.menu + "'";
      return false;
    case UiEventKind::Page:
      return DialogUp(error) && done(gui.SwitchPage(gui.FirstTab(), e.page));
    case UiEventKind::Type:
      return ControlOf(e, ControlKind::TextField, &handle, error) && done(gui.Type(handle, e.text));
    case UiEventKind::Toggle:
      return ControlOf(e, ControlKind::Toggle, &handle, error) && done(gui.SetToggle(handle, e.on));
    case UiEventKind::Press:
      return ControlOf(e, ControlKind::Button, &handle, error) && done(gui.Press(handle));
    case UiEventKind::Select:
      return ControlOf(e, ControlKind::List, &handle, error) && done(gui.Pick(handle, e.item));
    case UiEventKind::File:
      // The answer is only queued here, so a file event has to come before the event that opens
      // the file dialog. The first member is true for a path and false for a cancel.
      Host().fileDialogAnswers.emplace_back(!e.cancel, e.text);
      return true;
    case UiEventKind::Close:
      return DialogUp(error) && done(gui.Close(gui.FirstDialog()));
    case UiEventKind::Dump:
      // Lines are appended, so text already in the caller's string stays.
      for (const std::string& l : gui.Dump()) *out += l + "\n";
      return true;
    case UiEventKind::Load: {
      // Read into a fresh data set first: a file the reader rejects leaves the current one.
      DataSet next;
      DataFormatOptions options;
      options.nodal = e.nodal;
      options.read.note = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
      if (!ReadDataSetFile(e.text, next, *error, options)) return false;
      // Reached only after a successful read; the previous data set is given up at this point.
      Host().data = std::move(next);
      return true;
    }
    case UiEventKind::Write:
      // Writes with the default format options; an event carries none of its own.
      return WriteDataSetFile(e.text, Host().data, *error);
    case UiEventKind::Home:
      Host().homeDirectory = e.text;
      return true;
    case UiEventKind::Layout:
      Host().currentLayout = e.text;
      return true;
  }
  return true;
}

}  // namespace minihost
