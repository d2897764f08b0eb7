// The file choice of the dialog's loads: one existing input file from the host's file dialog.
#pragma once

#include "common/globals.h"

// Asks for one existing file, showing the file-type text and the default filter. Confirmed:
// the name holds the chosen path and the result is true. Cancelled: the name is empty. A path
// of more than kFileNameSize - 1 characters is refused with a message (the name is empty); it
// is never cut to a different file name.
bool Browse_FileName(char (&name)[kFileNameSize], const char* fileType, const char* filter);

// The file choice of a load: asks for a "*.txt" file under the given file-type text and stores
// the answer (the empty text when cancelled or refused) in gl_FileName; true when a name was
// chosen. (The command add-on has the name from the command in gl_FileName already.)
bool Choose_Input_File(const char* fileType);
