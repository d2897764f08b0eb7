// One load of the dialog: it takes the input of the last successful load (the file name and
// the surface and polyline names) when it starts and puts it back at its end unless Succeeded
// was called, so that a cancelled file choice or a file that does not count leaves the earlier
// load in force with the counts it stored. The command add-on keeps what its command gave.
#pragma once

#include "common/globals.h"
#include "common/run_context.h"

class LoadAttempt {
 public:
  explicit LoadAttempt(const RunContext& run);
  ~LoadAttempt();
  LoadAttempt(const LoadAttempt&) = delete;
  LoadAttempt& operator=(const LoadAttempt&) = delete;
  void Succeeded() { succeeded_ = true; }

 private:
  bool command_;
  char fileName_[kFileNameSize];
  char faultName_[kSurfaceNameSize];
  char polylineName_[kSurfaceNameSize];
  bool succeeded_ = false;
};
