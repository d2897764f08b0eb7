// Messages shared by the input-file readers.
#pragma once

// The file could not be opened: the add-on's own wording.
void ShowCannotOpenFile();
// The storing pass found another number of entries than the counting pass when the file was
// loaded: the file was changed in between.
void ShowFileChanged();
