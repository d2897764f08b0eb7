// What differs between the two add-ons that share this code: which add-on it is, how messages
// reach the user, and the dialog hooks that only the interactive add-on fills in.
#pragma once

#include <string>

// Marks the one export of each add-on library (everything else is hidden).
#if defined(_WIN32)
#define SABRE_EXPORT __declspec(dllexport)
#else
#define SABRE_EXPORT __attribute__((visibility("default")))
#endif

enum class AddOnKind { Dialog, Command };

// The add-on this copy of the shared code belongs to; set by each add-on's registration
// (Dialog until then).
AddOnKind CurrentAddOn();
void SetCurrentAddOn(AddOnKind kind);
inline bool IsCommandAddOn() {
  return CurrentAddOn() == AddOnKind::Command;
}

// An error message: the host's error dialog; the command add-on also writes it to standard
// output as one line.
void ShowError(const std::string& message);
// The same where the two add-ons word the message differently.
void ShowError(const std::string& dialogText, const std::string& commandText);
// An information box; the command add-on also writes it to standard output as one line.
void ShowInfo(const std::string& message);
// A line on the console (standard output); the command add-on's echo and console-only lines.
void ConsoleLine(const std::string& line);

// Refreshes page 1 of the dialog after the geo frame was rebuilt; null outside the dialog.
extern void (*gl_refreshPage1Hook)();
