/*
 * Replays a text script of user actions against the host: it reads the script, loads the optional
 * data set and the add-on, then carries out one event per line. Each line is split into an event
 * word and its arguments, and events on controls resolve PAGE.NUMBER to a handle before the
 * toolkit is called. The state lives in the shared Gui() and Host() objects, so every event sees
 * what earlier ones left behind and the order of the lines matters. The first event that fails
 * ends the run.
 */
#include "minihost/ui_session.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "minihost/addon_loader.h"
#include "minihost/datafile.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"
#include "platform/files.h"

namespace minihost {
namespace {

// The first word of a text and the rest after the blanks that follow it.
std::string SplitWord(const std::string& text, std::string* rest) {
  // Blanks inside the rest are kept: "type 1.2 a  b" gives "type" and "1.2 a  b", and a second
  // call gives "1.2" and "a  b". The rest is written before the word is cut out, so it must not be
  // the same string as the text.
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

// Accepts a whole number from 1 to 1000000 with nothing after it, so "12x", "0" and an empty text
// are refused and the output is left alone. strtol clamps numbers that overflow, and the upper
// limit then refuses them too.
bool ParseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < 1 || v > 1000000) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// A text fit for one line of a message: control characters written as \xNN.
std::string Printable(const std::string& text) {
  std::string out;
  // The bytes are read as unsigned because a signed char would make UTF-8 bytes negative and so
  // escape them. They pass unchanged, while a tab becomes \x09.
  for (unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", ch);
      out += buf;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

// Turns script lines into calls on the toolkit and the host. It has no fields, so nothing is
// remembered here between lines.
class Session {
 public:
  // Carries out one script line; false with the reason when it cannot be done.
  bool Run(const std::string& line, std::string* error);

 private:
  // Gives the toolkit's first dialog, or an error when none is open, so that events on dialogs
  // fail with a clear reason.
  bool Dialog(int32_t* dialog, std::string* error);
  // Turns a reference such as "2.5" into the handle of control 5 on page 2, provided that it is of
  // the expected kind.
  bool ControlOf(const std::string& ref, ControlKind kind, int32_t* handle, std::string* error);
};

bool Session::Dialog(int32_t* dialog, std::string* error) {
  *dialog = Gui().FirstDialog();
  if (*dialog == kTecGUIBadId) {
    *error = "no dialog has been opened";
    return false;
  }
  return true;
}

bool Session::ControlOf(const std::string& ref, ControlKind kind, int32_t* handle,
                        std::string* error) {
  // The split is at the first dot, so "1.2.3" fails when "2.3" is parsed as a number.
  const size_t dot = ref.find('.');
  int32_t page = 0, number = 0;
  if (dot == std::string::npos || !ParseInt(ref.substr(0, dot), &page) ||
      !ParseInt(ref.substr(dot + 1), &number)) {
    *error = "'" + ref + "' is not a control (PAGE.NUMBER)";
    return false;
  }
  int32_t dialog = 0;
  if (!Dialog(&dialog, error)) return false;
  const Control* c = Gui().ControlAt(page, number);
  if (!c) {
    *error = "page " + std::to_string(page) + " has no control " + std::to_string(number);
    return false;
  }
  // The kind is checked here so that a script written for another layout stops with a message
  // naming both kinds.
  if (c->kind != kind) {
    *error = "control " + ref + " is a " + KindName(c->kind) + ", not a " + KindName(kind);
    return false;
  }
  *handle = c->handle;
  return true;
}

// Trailing blanks are dropped before splitting, so they cannot become part of a typed text, label
// or file name. Blank lines and lines starting with # count as success.
bool Session::Run(const std::string& rawLine, std::string* error) {
  const std::string line = TrimRight(rawLine);
  std::string rest;
  const std::string word = SplitWord(line, &rest);
  if (word.empty() || word[0] == '#') return true;
  Toolkit& gui = Gui();
  int32_t handle = 0;
  // Passes on a toolkit result and fetches its message on failure. It is used after && below, so
  // when the lookup fails first, the toolkit is not called and the lookup's own message stays.
  auto done = [&](bool ok) {
    if (!ok) *error = gui.Error();
    return ok;
  };
  if (word == "menu") {
    // The menu path is a single word, while the label is all that follows and may contain blanks.
    // Both must match exactly.
    std::string label;
    const std::string path = SplitWord(rest, &label);
    for (const MenuEntry& m : Host().menuEntries) {
      if (m.path == path && m.label == label) {
        // Returning straight after the callback matters: it may change the menu list, and the loop
        // must not go on over it.
        m.callback();
        return true;
      }
    }
    *error = "no menu entry '" + label + "' in menu '" + path + "'";
    return false;
  }
  if (word == "page") {
    int32_t page = 0;
    if (!ParseInt(rest, &page)) {
      *error = "page expects a page number, not '" + rest + "'";
      return false;
    }
    // The dialog is fetched just to report that none is open; the page switch itself goes through
    // the first tab control.
    int32_t dialog = 0;
    if (!Dialog(&dialog, error)) return false;
    return done(gui.SwitchPage(gui.FirstTab(), page));
  }
  if (word == "type") {
    // An empty text is allowed here, so "type 1.2" passes an empty string to the field.
    std::string text;
    const std::string ref = SplitWord(rest, &text);
    return ControlOf(ref, ControlKind::TextField, &handle, error) && done(gui.Type(handle, text));
  }
  if (word == "toggle") {
    std::string state;
    const std::string ref = SplitWord(rest, &state);
    if (state != "on" && state != "off") {
      *error = "toggle expects on or off, not '" + state + "'";
      return false;
    }
    return ControlOf(ref, ControlKind::Toggle, &handle, error) &&
           done(gui.SetToggle(handle, state == "on"));
  }
  if (word == "press") {
    // The whole rest is the reference, so extra words after it make the number invalid and the
    // event fails.
    return ControlOf(rest, ControlKind::Button, &handle, error) && done(gui.Press(handle));
  }
  if (word == "select") {
    std::string item;
    const std::string ref = SplitWord(rest, &item);
    int32_t position = 0;
    if (!ParseInt(item, &position)) {
      *error = "select expects an item number, not '" + item + "'";
      return false;
    }
    return ControlOf(ref, ControlKind::List, &handle, error) && done(gui.Pick(handle, position));
  }
  if (word == "file") {
    if (rest.empty()) {
      *error = "file expects a path or cancel";
      return false;
    }
    // Answers are appended, so several "file" lines queue up in script order. A file that is
    // really called cancel can be given as ./cancel.
    if (rest == "cancel") {
      Host().fileDialogAnswers.push_back({false, ""});
    } else {
      Host().fileDialogAnswers.push_back({true, rest});
    }
    return true;
  }
  if (word == "close") {
    int32_t dialog = 0;
    return Dialog(&dialog, error) && done(gui.Close(dialog));
  }
  if (word == "dump") {
    for (const std::string& l : gui.Dump()) std::printf("%s\n", l.c_str());
    // Flushed at once, so that the dump is out before anything a later event prints to standard
    // error or before the process ends.
    std::fflush(stdout);
    return true;
  }
  if (word == "write") {
    if (rest.empty()) {
      *error = "write expects a file name";
      return false;
    }
    return WriteDataFile(rest, Host().data, *error);
  }
  if (word == "home") {
    if (rest.empty()) {
      *error = "home expects a folder";
      return false;
    }
    Host().homeDirectory = rest;
    return true;
  }
  if (word == "layout") {
    // Both "none" and a missing name clear the current layout.
    Host().currentLayout = rest == "none" ? "" : rest;
    return true;
  }
  *error = "unknown event '" + word + "'";
  return false;
}

}  // namespace

// Returns 0 when all events succeed, 1 when an event fails and 2 when the script, the data or the
// add-on cannot be loaded. The script is read first, so a bad path leaves the host untouched.
int RunUiSession(const std::string& scriptPath, const std::string& dataPath) {
  std::string text;
  if (platform::IsDirectory(scriptPath) ||
      platform::ReadFileText(scriptPath, &text) != platform::ReadResult::Ok) {
    std::fprintf(stderr, "minihost: cannot read the script %s\n", scriptPath.c_str());
    return 2;
  }
  // One event per line; a carriage return before the line feed is not part of the event.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }

  HostState& host = Host();
  host.echoMessages = true;  // dialogs go to standard error and are answered at once
  std::string error;
  // The data set is read before the add-on is loaded, so it is already in place when the add-on
  // starts. An empty path skips this step.
  if (!dataPath.empty() && !ReadDataFile(dataPath, host.data, error)) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  if (!LoadAddOn("Sabrevane", &error)) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  Session session;
  for (size_t i = 0; i < lines.size(); ++i) {
    error.clear();
    if (!session.Run(lines[i], &error)) {
      // Blank and comment lines are kept in the list, so i + 1 is the line number an editor shows.
      // The message can quote script text, hence the escaping of control characters.
      std::fprintf(stderr, "%s:%zu: %s\n", scriptPath.c_str(), i + 1, Printable(error).c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace minihost
