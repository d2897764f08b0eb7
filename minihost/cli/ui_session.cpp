#include "minihost/ui_session.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "minihost/addon_loader.h"
#include "minihost/data_formats.h"
#include "minihost/host_state.h"
#include "minihost/ui_events.h"
#include "platform/files.h"

namespace minihost {
namespace {

// A text fit for one line of a message: control characters written as \xNN.
std::string Printable(const std::string& text) {
  std::string out;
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

// Carries out one script line; false with the reason when it cannot be done.
bool RunLine(const std::string& line, std::string* error) {
  UiEvent event;
  if (!ParseUiEvent(line, &event, error)) return false;
  std::string out;
  const bool ok = CarryOutUiEvent(event, &out, error);
  if (!out.empty()) {
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
  }
  return ok;
}

}  // namespace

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
  if (!dataPath.empty() && !ReadDataSetFile(dataPath, host.data, error)) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  if (!LoadAddOn("Sabrevane", &error)) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    error.clear();
    if (!RunLine(lines[i], &error)) {
      std::fprintf(stderr, "%s:%zu: %s\n", scriptPath.c_str(), i + 1, Printable(error).c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace minihost
