// A scripted session with the interactive add-on: minihost loads libSabrevane, optionally a
// data set, and fires one dialog event per script line, as a user would.
//
//   menu Tools Sabrevane       pick a menu entry (menu, then the entry text)
//   page N                     switch the tab control to page N
//   type P.K TEXT              type TEXT into control K of page P and commit it
//   toggle P.K on|off          switch a toggle
//   press P.K                  press a button
//   select P.K N               pick item N of a list
//   file PATH | file cancel    the answer of the next file dialog
//   close                      close the dialog
//   dump                       every control as one JSON object per line on standard output:
//                              page, number, kind, text, sensitive, value, items, selection,
//                              x, y, width, height (place and size in dialog units), tab
//                              (the tab text of the control's page)
//   write OUT.dat              write the data set
//   home DIR                   the host's home directory (where settings are saved)
//   layout FILE | layout none  the current layout file name
//   # ...                      a comment; blank lines are skipped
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
