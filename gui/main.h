// Registration of the interactive add-on and its entry points.
#pragma once

#include "common/entry_guard.h"
#include "host/tecutil.h"

// The handle the host gave the add-on at registration; every callback locks with it.
extern AddOn_pa AddOnID;

// The add-on lock for the body of a callback.
class AddOnLock {
 public:
  AddOnLock() { TecUtilLockStart(AddOnID); }
  ~AddOnLock() { TecUtilLockFinish(AddOnID); }
  AddOnLock(const AddOnLock&) = delete;
  AddOnLock& operator=(const AddOnLock&) = delete;
};

// One callback from the host: its body runs under the add-on lock, and no exception leaves it
// (the failure is reported naming `work`, see Guarded).
template <typename Body>
void LockedEntry(const char* work, Body&& body) noexcept {
  Guarded(work, [&body] {
    AddOnLock lock;
    body();
  });
}

// Tools > "Sabrevane": the launch checks, then the dialog (built on the first launch).
void MenuCallback();
// Macro commands addressed to "Sabrevane" are accepted and do nothing.
bool MacroCommandCallback(char* commandString, char** errMsg);
// Changes of the host's state are ignored; the dialog reads the data set when it opens.
void StateChangeCallback(StateChange_e what, Set_pa vars);
