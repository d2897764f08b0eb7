/*
 * Routes messages to the host's dialogs and to standard output, guided by one file-wide add-on
 * kind that registration must set before the first message is shown.
 */
#include "common/addon.h"

#include <cstdio>

#include "host/tecutil.h"

namespace {
AddOnKind currentAddOn = AddOnKind::Dialog;
}

AddOnKind CurrentAddOn() {
  return currentAddOn;
}
void SetCurrentAddOn(AddOnKind kind) {
  currentAddOn = kind;
}

void ConsoleLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  // Flushed after each line, so text already written is not lost if the host process ends
  // abruptly.
  std::fflush(stdout);
}

void ShowError(const std::string& message) {
  ShowError(message, message);
}

void ShowError(const std::string& dialogText, const std::string& commandText) {
  if (CurrentAddOn() == AddOnKind::Command) {
    TecUtilDialogErrMsg(commandText.c_str());
    ConsoleLine(commandText);
  } else {
    TecUtilDialogErrMsg(dialogText.c_str());
  }
}

void ShowInfo(const std::string& message) {
  TecUtilDialogMessageBox(message.c_str(), MessageBox_Information);
  if (CurrentAddOn() == AddOnKind::Command) ConsoleLine(message);
}
