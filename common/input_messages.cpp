/*
 * Shows fixed error texts through ShowError, so readers word the same failure alike.
 */
#include "common/input_messages.h"

#include "common/addon.h"

void ShowCannotOpenFile() {
  ShowError("Cannot open file for reading", "File cannot be opened for reading");
}

void ShowFileChanged() {
  ShowError("The file has changed since it was loaded. Load it again!");
}
