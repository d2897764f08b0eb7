// Which add-on this copy of the shared code belongs to, and how its messages reach the user.
// The computations take the add-on variant as a value (common/run_context.h); only the
// message routing below asks for it.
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

// An error message: the host's error dialog; the command add-on also writes it to standard
// output as one line.
void ShowError(const std::string& message);
// The same where the two add-ons word the message differently.
void ShowError(const std::string& dialogText, const std::string& commandText);
// An information box; the command add-on also writes it to standard output as one line.
void ShowInfo(const std::string& message);
// A line on the console (standard output); the command add-on's echo and console-only lines.
void ConsoleLine(const std::string& line);
