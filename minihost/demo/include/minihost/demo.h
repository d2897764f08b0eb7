// The demo: a synthetic finite-element model with every input file and a macro that runs all
// ten commands of SabrevaneCmd on it.
//
// The model is a box of bedrock, X east, Y north, Z up, whose top surface undulates along Y. A
// fault plane striking north (0 degrees) and dipping 60 degrees east splits it into a
// footwall block (west) and a hanging-wall block (east). Each block has its own brick mesh and
// its own nodes on the fault. Each step ("Step 1", "Step 2", ...) carries
//  - a lithostatic vertical stress: the weight of a sediment cover that the mesh leaves out,
//    resting on its top surface, plus rho * g * depth below that surface (so that no node is
//    free of stress, where the stress attributes would all be degenerate); horizontal
//    stresses SHmax = kH * SV at azimuth 15 degrees and Shmin = kh * SV, kh falling
//    from step to step: a normal-faulting regime (SV > SHmax > Shmin). Pascal, tension
//    positive, as finite-element codes write stresses;
//  - displacements: a regional east-west extension growing with the step, and on the hanging
//    wall a down-dip slip of kSlipPerStep * step metres relative to the footwall;
//  - coordinates of the deformed model (reference position plus displacement);
//  - contact tractions on the fault nodes of both blocks: the fault-normal pressure and the
//    shear traction along strike ("Contact, X Component Traction") and down dip
//    ("Contact, Y Component Traction").
// "Node UserID" numbers the footwall nodes 1, 3, 5, ... and the hanging-wall nodes with even
// numbers in reverse order; a cell-centred "Material ID" marks three layers by depth.
#pragma once

#include <string>
#include <vector>

#include "minihost/dataset.h"

namespace minihost {

struct DemoOptions {
  int size = 10;  // elements along each edge of each block
  int steps = 3;  // number of steps
};

// The physical constants of the demo, for the tests that check its results.
namespace demo {
constexpr double kLengthX = 3000.0;         // east-west extent, m
constexpr double kLengthY = 2000.0;         // north-south extent, m
constexpr double kDepth = 2000.0;           // bottom of the model below Z = 0, m
constexpr double kTopoAmplitude = 30.0;     // top surface: Z = A sin(2 pi Y / Ly), m
constexpr double kFaultTopX = 900.0;        // X of the fault trace at Z = 0, m
constexpr double kFaultStrike = 0.0;        // degrees
constexpr double kFaultDip = 60.0;          // degrees, dipping east
constexpr double kDensity = 2500.0;         // kg/m^3
constexpr double kCoverThickness = 100.0;   // sediment cover above the top surface, m
constexpr double kCoverDensity = 2000.0;    // kg/m^3
constexpr double kGravity = 9.81;           // m/s^2
constexpr double kSHmaxAzimuth = 15.0;      // degrees clockwise from north
constexpr double kSHmaxRatio = 0.85;        // SHmax / SV
constexpr double kShminRatio1 = 0.65;       // Shmin / SV in step 1
constexpr double kShminRatioStep = 0.05;    // decrease of Shmin / SV per step
constexpr double kSlipPerStep = 0.5;        // hanging-wall down-dip slip per step, m
constexpr double kExtensionPerStep = 1e-5;  // east-west strain per step

// Shmin / SV in a step (1-based).
inline double ShminRatio(int step) {
  return kShminRatio1 - kShminRatioStep * (step - 1);
}
}  // namespace demo

// Fills the data set with the demo model (replacing what it held).
void BuildDemoDataSet(const DemoOptions& options, DataSet* data);

// A footwall node on the fault, halfway along strike and halfway down (1-based node number).
int64_t DemoFaultNode(const DemoOptions& options);

// Writes the input files and the macro demo.mcr into the folder (which must exist). The macro
// names the input files through |MFBD|, so it runs from any working folder.
bool WriteDemoInputs(const DemoOptions& options, const std::string& folder, std::string* error);

// Names of the demo's input files inside its folder.
struct DemoFiles {
  static constexpr const char* kMacro = "demo.mcr";
  static constexpr const char* kModel = "model.dat";
  static constexpr const char* kResult = "result.dat";
  static constexpr const char* kResultCollection = "result.pvd";  // the same as VTK files
  static constexpr const char* kTopography = "topography.txt";
  static constexpr const char* kMaterials = "materials.txt";
  static constexpr const char* kFootwall = "footwall.txt";
  static constexpr const char* kHangingWall = "hangingwall.txt";
  static constexpr const char* kExtSurface = "synthetic_fault.txt";
  static constexpr const char* kPolyline = "well.txt";
};

}  // namespace minihost
