// The rule for every function the host calls (registration, macro command, menu, dialog and
// state-change callbacks): no C++ exception leaves the add-on. The host is not C++; an
// exception reaching it would end the host and the user's session with it.
#pragma once

#include <cstdint>
#include <exception>
#include <new>

// The variables and zones of the data set when a piece of work starts. Restore removes what
// the work added since, so that a failed work leaves no half-made results behind.
class DataSetMark {
 public:
  DataSetMark() noexcept;
  void Restore() noexcept;

 private:
  bool available_ = false;
  int32_t numVars_ = 0;
  int32_t numZones_ = 0;
};

// Reports a work that ended in an exception: "Not enough memory for <work>." for an allocation
// that failed, "Cannot complete <work>: <reason>" for anything else. Never throws.
void ReportWorkFailure(const char* work, const char* reason) noexcept;

// Runs `body` for one entry point. On an exception the data set loses what the work added,
// the failure is reported, and `onFailure` is returned.
template <typename Result, typename Body>
Result Guarded(const char* work, Result onFailure, Body&& body) noexcept {
  DataSetMark mark;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    mark.Restore();
    ReportWorkFailure(work, nullptr);
  } catch (const std::exception& e) {
    mark.Restore();
    ReportWorkFailure(work, e.what());
  } catch (...) {
    mark.Restore();
    ReportWorkFailure(work, "unexpected error");
  }
  return onFailure;
}

// The same for entry points that return nothing.
template <typename Body>
void Guarded(const char* work, Body&& body) noexcept {
  Guarded(work, true, [&body] {
    body();
    return true;
  });
}
