#include "common/entry_guard.h"

#include <cstdio>
#include <string>

#include "common/addon.h"
#include "common/utilities.h"
#include "host/tecutil.h"

DataSetMark::DataSetMark() noexcept {
  available_ = TecUtilDataSetIsAvailable();
  if (!available_) return;
  numVars_ = TecUtilDataSetGetNumVars();
  numZones_ = TecUtilDataSetGetNumZones();
}

void DataSetMark::Restore() noexcept {
  // A progress display the work left open is closed.
  TecUtilStatusFinishPercentDone();
  if (!available_ || !TecUtilDataSetIsAvailable()) return;
  try {
    for (int32_t z = TecUtilDataSetGetNumZones(); z > numZones_; --z) Delete_Zone(z);
    for (int32_t v = TecUtilDataSetGetNumVars(); v > numVars_; --v) Delete_Var(v);
  } catch (...) {
    // Nothing more can be removed; the report still follows.
  }
}

void ReportWorkFailure(const char* work, const char* reason) noexcept {
  try {
    const std::string text = reason == nullptr
                                 ? "Not enough memory for " + std::string(work) + "."
                                 : "Cannot complete " + std::string(work) + ": " + reason;
    ShowError(text);
  } catch (...) {
    // Too little memory even for the message text: a fixed one.
    TecUtilDialogErrMsg("Not enough memory.");
    if (CurrentAddOn() == AddOnKind::Command) {
      std::fputs("Not enough memory.\n", stdout);
      std::fflush(stdout);
    }
  }
}
