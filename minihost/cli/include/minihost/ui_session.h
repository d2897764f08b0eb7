// A scripted session with the interactive add-on: minihost loads libSabrevane, optionally a
// data set, and fires one dialog event per script line, as a user would.
//
// The events are those of minihost/ui_events.h, written one per line ("menu Tools Sabrevane",
// "type 1.15 370", "press 1.21", "file cancel", ...); "# ..." is a comment and blank lines are
// skipped. A dump writes every control as one JSON object per line on standard output: page,
// number, kind, text, sensitive, value, items, selection, x, y, width, height (place and size in
// dialog units), tab (the tab text of the control's page).
//
// Controls are numbered on each page from 1 in creation order, frames included. Error and
// message dialogs are printed to standard error and answered at once.
#pragma once

#include <string>

namespace minihost {

// Runs the script; 0 when every line was carried out, 1 (naming the line on standard error)
// at the first line that cannot be, 2 when the script, the data set or the add-on cannot be
// read or loaded.
int RunUiSession(const std::string& scriptPath, const std::string& dataPath);

}  // namespace minihost
