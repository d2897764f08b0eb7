// State of the stand-in host behind the host operations: the data set, the registered add-ons
// and callbacks, and logs of what the add-ons asked the host to do (messages, progress,
// notifications, locks), which tests read.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/tecutil.h"
#include "minihost/dataset.h"

namespace minihost {

struct StateChangeRecord {
  StateChange_e what;
  bool allVars;               // a null set: every variable
  std::vector<int64_t> vars;  // 1-based variable numbers
};

struct RegisteredAddOn {
  int32_t hostVersion = 0;
  std::string name, versionText, author;
};

struct MenuEntry {
  std::string path, label;
  char mnemonic = 0;
  MenuCallback_pf callback = nullptr;
};

struct MacroCommandEntry {
  std::string addOnId;
  MacroCommandCallback_pf callback = nullptr;
};

struct StateListener {
  StateChangeCallback_pf callback = nullptr;
  int64_t mode = 0, api = 0;
};

struct HostState {
  DataSet data;

  // Registrations.
  std::vector<RegisteredAddOn> addOns;
  std::vector<MenuEntry> menuEntries;
  std::vector<MacroCommandEntry> macroCommands;
  std::vector<StateListener> stateListeners;

  // Logs.
  std::vector<std::string> errorMessages;
  std::vector<std::pair<MessageBoxType_e, std::string>> messageBoxes;
  std::vector<StateChangeRecord> stateChanges;
  std::vector<std::string> statusTexts;  // texts of every percent-done start
  // Stop button and progress bar flags of every percent-done start.
  std::vector<std::pair<bool, bool>> statusFlags;
  std::vector<int32_t> percentReports;  // every percentage passed to the check
  int32_t percentDoneOpen = 0;          // starts not yet finished
  int32_t globalLockDepth = 0;          // TecUtilLockOn/Off
  int32_t addOnLockDepth = 0;           // TecUtilLockStart/Finish
  int32_t unbalancedLocks = 0;          // finishes without a start
  std::vector<AddOn_pa> addOnLocks;     // the handle given to every TecUtilLockStart
  int64_t stringsAllocated = 0, stringsReleased = 0;
  int64_t setsAllocated = 0, setsReleased = 0;
  int64_t argListsAllocated = 0, argListsReleased = 0;

  // Behaviour settings.
  bool echoMessages = false;  // batch runs: print error dialogs and message boxes to stderr
  bool progressBar = false;   // draw a progress bar on stderr
  // Interpolation keeps the k-d trees of recent source point sets (off: a tree per call, the
  // baseline of the benchmarks; the results are the same).
  bool keepInterpolationTrees = true;
  std::string homeDirectory;  // answer of TecUtilTecplotGetHomeDirectory
  std::string currentLayout;  // answer of TecUtilGetCurLayoutFName; empty: none
  // Answers of the next file dialogs, oldest first: {false, ""} means cancel.
  std::vector<std::pair<bool, std::string>> fileDialogAnswers;
  std::vector<std::string> fileDialogTitles;  // titles of the file dialogs asked for
  // Optional hook called for each error message (for example the dialog toolkit's session).
  std::function<void(const std::string&)> onErrorMessage;

  // An interactive front end (the page of `minihost gui`) sets these; they run on the thread
  // that carries out the add-on's calls.
  // Every message box, after it is logged.
  std::function<void(MessageBoxType_e, const std::string&)> onMessageBox;
  // The percent-done status: a start (open, text, 0), each change of the percentage, and the
  // finish (not open).
  std::function<void(bool open, const std::string& text, int32_t percent)> onProgress;
  // Asks the user for a file as a modal dialog would: true with the chosen path, false for a
  // cancel. When set, it answers the file dialogs instead of fileDialogAnswers.
  std::function<bool(const std::string& title, const std::string& filter, std::string* path)>
      askFileName;
  // Every state-change notification of an add-on (variables altered or added, zones ...).
  std::function<void(StateChange_e what)> onStateChange;
};

HostState& Host();
// Empties the data set and every log and registration (tests).
void ResetHost();
// Clears the logs only.
void ClearHostLogs();

// The members of a set of 1-based numbers as 0-based indices, appended to `out`; false for a
// null or empty set or a member outside 1..count.
bool SetMembersInRange(Set_pa set, int64_t count, std::vector<int32_t>& out);

}  // namespace minihost
