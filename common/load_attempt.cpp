/*
 * Copies the three name buffers on construction and writes them back on destruction, unless the
 * load succeeded or runs as a command.
 */
#include "common/load_attempt.h"

#include <cstring>

LoadAttempt::LoadAttempt(const RunContext& run) : command_(run.IsCommand()) {
  std::memcpy(fileName_, gl_FileName, sizeof fileName_);
  std::memcpy(faultName_, gl_FaultName, sizeof faultName_);
  std::memcpy(polylineName_, gl_PolylineName, sizeof polylineName_);
}

LoadAttempt::~LoadAttempt() {
  if (succeeded_ || command_) return;
  std::memcpy(gl_FileName, fileName_, sizeof fileName_);
  std::memcpy(gl_FaultName, faultName_, sizeof faultName_);
  std::memcpy(gl_PolylineName, polylineName_, sizeof polylineName_);
}
