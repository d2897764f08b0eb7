// Dialog toolkit operations of the host that the interactive add-on calls: modeless dialogs,
// a tab control with pages, frames, labels, buttons, toggles, text fields and single-selection
// lists.
//
// Every dialog, page and control is named by a 32-bit handle that the host returns when it
// creates the item; -2 means no item. Positions and sizes are in the host's dialog units,
// relative to the parent (a dialog or a tab page). List positions count from 1; 0 means no
// selection.
#pragma once

#include <cstdint>

extern "C" {

// Handle of the host's main dialog, the parent of add-on dialogs.
constexpr int32_t kTecGUIMainDialog = -1;
// Value of a handle before its item is created.
constexpr int32_t kTecGUIBadId = -2;

// ---- Callback kinds --------------------------------------------------------------------------

// Dialog initialisation and close, button presses.
typedef void (*TecGUIVoidCallback_pf)(void);
// Toggles (the new state, 0 or 1), lists (the selected position, 1-based) and tab pages (the
// page handle activated or deactivated).
typedef void (*TecGUIIntCallback_pf)(const int32_t* value);
// Text fields: the new text once the user commits it; return non-zero to accept it.
typedef int32_t (*TecGUITextCallback_pf)(const char* text);

// ---- Dialogs -------------------------------------------------------------------------------

// A modeless dialog; the host calls initCallback each time the dialog is launched and
// closeCallback when the user closes it. helpCallback may be null (no help button).
int32_t TecGUIDialogCreateModeless(int32_t parentDialog, int32_t width, int32_t height,
                                   const char* title, TecGUIVoidCallback_pf initCallback,
                                   TecGUIVoidCallback_pf closeCallback,
                                   TecGUIVoidCallback_pf helpCallback);
// Shows the dialog and calls its initialisation callback.
void TecGUIDialogLaunch(int32_t dialog);
// Takes the dialog off the screen; it and its controls stay built.
void TecGUIDialogDrop(int32_t dialog);

// ---- Tab control and pages -----------------------------------------------------------------

int32_t TecGUITabAdd(int32_t parentDialog, int32_t x, int32_t y, int32_t width, int32_t height,
                     TecGUIIntCallback_pf activateCallback,
                     TecGUIIntCallback_pf deactivateCallback);
// Appends a page with the given tab text; controls are added to the page handle.
int32_t TecGUITabAddPage(int32_t tab, const char* caption);

// ---- Static items --------------------------------------------------------------------------

// A titled box; it has no handle of its own.
void TecGUIFrameAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                    const char* title);
int32_t TecGUILabelAdd(int32_t parent, int32_t x, int32_t y, const char* text);

// ---- Buttons -------------------------------------------------------------------------------

int32_t TecGUIButtonAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                        const char* text, TecGUIVoidCallback_pf pressCallback);
void TecGUIButtonSetText(int32_t control, const char* text);

// ---- Toggles -------------------------------------------------------------------------------

int32_t TecGUIToggleAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                        const char* text, TecGUIIntCallback_pf valueChangedCallback);
void TecGUIToggleSet(int32_t control, bool on);

// ---- Text fields ---------------------------------------------------------------------------

int32_t TecGUITextFieldAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                           TecGUITextCallback_pf valueChangedCallback);
// The field's text as a number; false (value untouched) when the text is not a number.
bool TecGUITextFieldGetDouble(int32_t control, double* value);
// The field's text, allocated (release it with TecUtilStringDealloc); null for a control that
// is not a text field.
char* TecGUITextFieldGetString(int32_t control);
// Shows the value printed with a printf format for one double, such as "%8.3f".
void TecGUITextFieldSetDouble(int32_t control, double value, const char* format);
// Shows the text as it is.
void TecGUITextFieldSetString(int32_t control, const char* text);

// ---- Lists (single selection) --------------------------------------------------------------

int32_t TecGUIListAdd(int32_t parent, int32_t x, int32_t y, int32_t width, int32_t height,
                      bool multiSelection, TecGUIIntCallback_pf selectCallback);
void TecGUIListAppendItem(int32_t control, const char* text);
void TecGUIListDeleteAllItems(int32_t control);
int32_t TecGUIListGetItemCount(int32_t control);
// Selects the item at a position (0 clears the selection) without calling the callback.
void TecGUIListSetSelectedItem(int32_t control, int32_t position);
// Selected position, 0 when nothing is selected.
int32_t TecGUIListGetSelectedItem(int32_t control);
// Scrolls so that the item at the position is the top visible one.
void TecGUIListSetTopItemNum(int32_t control, int32_t position);

// ---- Any control ---------------------------------------------------------------------------

void TecGUISetSensitivity(int32_t control, bool sensitive);

}  // extern "C"
