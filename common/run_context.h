// The one way from a computation to the dialog. A computation takes a RunContext: which add-on
// asks for it (the command add-on takes strengths as absolute values, names zones rather than
// picking them from lists, and words some messages its own way) and, in the interactive
// add-on, the dialog's port. The computations include no toolkit header and know no control;
// the port (gui/computations.cpp) turns each signal into the button texts, sensitivities and
// page refreshes of the dialog.
#pragma once

#include "common/addon.h"

// The pieces of work whose progress the dialog shows.
enum class Work {
  GeoCoordinates,
  Tvd,
  Stress,
  UniformFp,
  MaterialFp,
  Cfs,
  Tendency,
  IntSurface,
  FaultSlip,
  ExtSurface,
  Polyline,
  PorePressure,
  SlipProbability,
};

class DialogPort {
 public:
  virtual ~DialogPort() = default;
  // The file dialog of a load; false when cancelled. The chosen name is in gl_FileName.
  virtual bool ChooseInputFile(const char* fileType) = 0;
  // The input file of the work was counted successfully.
  virtual void Loaded(Work work) = 0;
  // The work passed its input checks and runs now.
  virtual void Running(Work work) = 0;
  // The work is over (`ok`: it wrote its results).
  virtual void Finished(Work work, bool ok) = 0;
  // The geo frame was rebuilt: page 1 shows the axes as they are now.
  virtual void GeoFrameRebuilt() = 0;
};

class RunContext {
 public:
  // The interactive add-on's variant; without a port nothing is shown (tests, benchmarks).
  static RunContext Dialog(DialogPort* port = nullptr) {
    return RunContext(AddOnKind::Dialog, port);
  }
  static RunContext Command() { return RunContext(AddOnKind::Command, nullptr); }
  RunContext() = default;

  bool IsCommand() const { return kind_ == AddOnKind::Command; }
  DialogPort* Port() const { return port_; }

  // The port's signals; nothing without a port.
  void Loaded(Work work) const {
    if (port_) port_->Loaded(work);
  }
  void Running(Work work) const {
    if (port_) port_->Running(work);
  }
  void Finished(Work work, bool ok) const {
    if (port_) port_->Finished(work, ok);
  }
  void GeoFrameRebuilt() const {
    if (port_) port_->GeoFrameRebuilt();
  }
  // The input file of a load: the file dialog when there is a port, else gl_FileName as set
  // by the caller (the command's argument).
  bool ChooseInputFile(const char* fileType) const {
    return port_ == nullptr || port_->ChooseInputFile(fileType);
  }

 private:
  RunContext(AddOnKind kind, DialogPort* port) : kind_(kind), port_(port) {}
  AddOnKind kind_ = AddOnKind::Dialog;
  DialogPort* port_ = nullptr;
};
