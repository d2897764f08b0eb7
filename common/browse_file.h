// The file choice of the dialog's loads: one existing input file from the host's file dialog.
#pragma once

#include "common/globals.h"

// Asks for one existing file, showing the file-type text and the default filter. Confirmed:
// the name holds the chosen path and the result is true. Cancelled: the name is empty. A path
// of more than kFileNameSize - 1 characters is refused with a message (the name is empty); it
// is never cut to a different file name.
bool Browse_FileName(char (&name)[kFileNameSize], const char* fileType, const char* filter);

// The file choice of a load: in the dialog add-on, asks for a "*.txt" file under the given
// file-type text and stores the answer (the empty text when cancelled or refused) in
// gl_FileName; true when a name was chosen. The command add-on has the name from the command
// in gl_FileName already: true.
bool Choose_Input_File(const char* fileType);

// One load of the dialog: it takes the input of the last successful load (the file name and
// the surface and polyline names) when it starts and puts it back at its end unless Succeeded
// was called, so that a cancelled file choice or a file that does not count leaves the earlier
// load in force with the counts it stored. The command add-on keeps what its command gave.
class LoadAttempt {
 public:
  LoadAttempt();
  ~LoadAttempt();
  LoadAttempt(const LoadAttempt&) = delete;
  LoadAttempt& operator=(const LoadAttempt&) = delete;
  void Succeeded() { succeeded_ = true; }

 private:
  char fileName_[kFileNameSize];
  char faultName_[kSurfaceNameSize];
  char polylineName_[kSurfaceNameSize];
  bool succeeded_ = false;
};
