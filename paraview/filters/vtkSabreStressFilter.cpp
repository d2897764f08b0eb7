/*
 * Finds the stress tensor in each data set of the input and hands it, with a rotation frame, to
 * the subclass's Compute. RequestData builds Rot and RotT once from AxisAngles, then for each
 * non-empty data set lets FindTensor resolve the array, its association and its component order
 * into a Tensor. FindTensor takes the array name set through SetInputArrayToProcess, or falls back
 * on DefaultTensors. Its missing flag separates a data set that merely lacks the array, which
 * composite input tolerates, from an error that fails the request.
 */
#include "vtkSabreStressFilter.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernels/numerics.h"
#include "kernels/tensor_components.h"
#include "sabre_blocks.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataObject.h"
#include "vtkDataSet.h"
#include "vtkInformation.h"
#include "vtkInformationVector.h"
#include "vtkPointData.h"

// Index 0 is the slot that FindTensor reads back; kAutomaticTensor stands there as a marker, not
// as the name of an array.
vtkSabreStressFilter::vtkSabreStressFilter() {
  // The tensor: chosen by the filter (FindTensor) unless it is told which.
  SetInputArrayToProcess(0, 0, 0, vtkDataObject::FIELD_ASSOCIATION_POINTS, kAutomaticTensor);
}

void vtkSabreStressFilter::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  os << indent << "StressScale: " << StressScale << "\n";
  os << indent << "AxisAngles: " << AxisAngles[0] << " " << AxisAngles[1] << " " << AxisAngles[2]
     << " " << AxisAngles[3] << "\n";
}

// Nine doubles hold either accepted tuple size, and order picks six of them: with order {0, 4, 8,
// 1, 5, 2}, c[1] is tuple[4] and c[5] is tuple[2]. The values are not scaled here.
void vtkSabreStressFilter::Tensor::Read(vtkIdType i, double c[6]) const {
  double tuple[9];
  array->GetTuple(i, tuple);
  for (int k = 0; k < 6; ++k) c[k] = tuple[order[k]];
}

// The parallel test comes before adjust_sys because two parallel axes span no frame; on failure
// Rot and RotT keep their old values. fmod keeps the sign, so 450 becomes 90 and -450 becomes -90.
bool vtkSabreStressFilter::BuildFrame() {
  // As the command add-on takes them: each angle reduced modulo 360, the Z angles derived.
  double angles[6] = {std::fmod(AxisAngles[0], 360.0),
                      std::fmod(AxisAngles[1], 360.0),
                      std::fmod(AxisAngles[2], 360.0),
                      std::fmod(AxisAngles[3], 360.0),
                      0.0,
                      0.0};
  if (axes_parallel(angles)) {
    vtkErrorMacro(<< ParallelAxesMessage(angles, "") << " and define no frame.");
    return false;
  }
  adjust_sys(angles, Rot);
  Mat_Transpose(Rot, RotT);
  return true;
}

namespace {

// A null array counts as no tensor, so callers can pass the result of GetTensors or GetArray
// unchecked.
bool IsTensorSize(vtkDataArray* array) {
  return array && (array->GetNumberOfComponents() == 6 || array->GetNumberOfComponents() == 9);
}

vtkDataSetAttributes* AttributesOf(vtkDataSet* input, int association) {
  return association == vtkDataObject::FIELD_ASSOCIATION_POINTS
             ? static_cast<vtkDataSetAttributes*>(input->GetPointData())
             : static_cast<vtkDataSetAttributes*>(input->GetCellData());
}

struct Candidate {
  vtkDataArray* array;
  int association;
};

// The tensor when none is chosen: the active tensor of the points or else of the cells where it
// has 6 or 9 components (what the filter's list picks by itself), else the point and cell arrays
// of 6 or 9 components whose name holds "stress" or "sigma" (any letter case), as minihost's
// VTK reader takes them: the tensor when there is one, a choice for the user when several.
std::vector<Candidate> DefaultTensors(vtkDataSet* input) {
  const int where[2] = {vtkDataObject::FIELD_ASSOCIATION_POINTS,
                        vtkDataObject::FIELD_ASSOCIATION_CELLS};
  for (int a : where) {
    vtkDataArray* active = AttributesOf(input, a)->GetTensors();
    // An unnamed array is passed over, since FindTensor puts the name in its messages. An active
    // tensor is returned alone, even when other arrays have a stress name.
    if (IsTensorSize(active) && active->GetName()) return {{active, a}};
  }
  std::vector<Candidate> found;
  for (int a : where) {
    vtkDataSetAttributes* data = AttributesOf(input, a);
    for (int i = 0; i < data->GetNumberOfArrays(); ++i) {
      vtkDataArray* array = data->GetArray(i);
      if (IsTensorSize(array) && array->GetName() &&
          tensor_components::IsStressArrayName(array->GetName()))
        found.push_back({array, a});
    }
  }
  return found;
}

}  // namespace

// The tensor is written only after every check has passed. A missing array is reported here only
// when where is empty; otherwise the missing flag leaves the decision to the caller.
bool vtkSabreStressFilter::FindTensor(vtkDataSet* input, Tensor& tensor, const std::string& where,
                                      bool& missing) {
  missing = false;
  vtkInformation* info = GetInputArrayInformation(0);
  const char* name = info && info->Has(vtkDataObject::FIELD_NAME())
                         ? info->Get(vtkDataObject::FIELD_NAME())
                         : nullptr;
  const std::string in = where.empty() ? std::string() : " of " + where;
  int association = vtkDataObject::FIELD_ASSOCIATION_POINTS;
  vtkDataArray* array = nullptr;
  if (name && *name && std::strcmp(name, kAutomaticTensor) != 0) {
    // The call also sets association to the kind of data the array was found in, which is checked
    // further down.
    array = GetInputArrayToProcess(0, input, association);
    missing = !array;
    if (!array && where.empty()) {
      vtkErrorMacro(<< "The input" << in << " has no point or cell array '" << name
                    << "': choose the stress tensor (6 or 9 components) among its arrays.");
    }
    if (!array) return false;
  } else {
    const std::vector<Candidate> found = DefaultTensors(input);
    // The missing flag stays false here, so even in composite input an ambiguous block is an error
    // and not a block to pass over.
    if (found.size() > 1) {
      std::string list;
      for (const Candidate& c : found)
        list += std::string(list.empty() ? "" : ", ") + "'" + c.array->GetName() + "' (" +
                std::to_string(c.array->GetNumberOfComponents()) + " components, " +
                (c.association == vtkDataObject::FIELD_ASSOCIATION_CELLS ? "cell" : "point") +
                " data)";
      vtkErrorMacro(<< "No stress tensor chosen, and " << found.size() << " arrays of the input"
                    << in << " could be the stress: " << list << ": choose one in Stress.");
      return false;
    }
    missing = found.empty();
    if (missing) {
      if (where.empty()) {
        vtkErrorMacro(<< "No stress tensor chosen, and the input" << in
                      << " has no active tensor and no point or cell array of 6 or 9 components "
                         "whose name holds Stress or Sigma: choose the array that holds the "
                         "stress.");
      }
      return false;
    }
    array = found[0].array;
    association = found[0].association;
    name = array->GetName();
  }
  const int n = array->GetNumberOfComponents();
  // DefaultTensors has already filtered by size, so this catches an array chosen by name, such as
  // a vector with 3 components.
  if (n != 6 && n != 9) {
    vtkErrorMacro(<< "The array '" << name << "'" << in << " has " << n
                  << " components; a stress tensor has 6 (XX, YY, ZZ, XY, YZ, XZ) or 9 "
                     "(row by row).");
    return false;
  }
  if (association != vtkDataObject::FIELD_ASSOCIATION_POINTS &&
      association != vtkDataObject::FIELD_ASSOCIATION_CELLS) {
    vtkErrorMacro(<< "The array '" << name << "'" << in << " is neither point nor cell data.");
    return false;
  }
  // The component names say which component is which; without them the position does.
  std::vector<std::string> labels;
  for (int k = 0; k < n; ++k) {
    const char* label = array->GetComponentName(k);
    labels.emplace_back(label ? label : "");
  }
  tensor_components::ComponentSource source;
  std::string error;
  if (!tensor_components::MapTensorComponents(n, labels, source, error)) {
    vtkErrorMacro(<< "The stress tensor '" << name << "'" << in << ": " << error << ".");
    return false;
  }
  tensor.array = array;
  tensor.association = association;
  for (int k = 0; k < 6; ++k) tensor.order[k] = source[static_cast<size_t>(k)];
  return true;
}

int vtkSabreStressFilter::RequestData(vtkInformation*, vtkInformationVector** inputVector,
                                      vtkInformationVector* outputVector) {
  vtkDataObject* input = vtkDataObject::GetData(inputVector[0], 0);
  vtkDataObject* output = vtkDataObject::GetData(outputVector, 0);
  if (!input || !output) return 0;
  // The frame depends only on AxisAngles, so one build serves all blocks.
  if (!BuildFrame()) return 0;
  // In composite data a block without the tensor is passed on without results (a warning says
  // so); none with it is an error.
  int computed = 0, without = 0;
  std::string firstWithout;
  const bool ok = sabre_pv::ForEachDataSet(
      input, output, [&](vtkDataSet* in, vtkDataSet* out, const std::string& where, int) {
        // An empty data set counts neither as computed nor as lacking the tensor, so it can cause
        // neither the warning nor the error below.
        if (in->GetNumberOfPoints() == 0 && in->GetNumberOfCells() == 0) return true;
        Tensor tensor;
        bool missing = false;
        if (!FindTensor(in, tensor, where, missing)) {
          // An empty where means a single data set, for which FindTensor has already reported the
          // missing array.
          if (!missing || where.empty()) return false;
          if (without++ == 0) firstWithout = where;
          return true;
        }
        ++computed;
        // Results go to the same kind of output data as the tensor, so their tuple count fits.
        vtkDataSetAttributes* attributes =
            tensor.association == vtkDataObject::FIELD_ASSOCIATION_CELLS
                ? static_cast<vtkDataSetAttributes*>(out->GetCellData())
                : static_cast<vtkDataSetAttributes*>(out->GetPointData());
        return Compute(tensor, in, out, attributes, where.empty() ? where : " of " + where);
      });
  if (ok && without > 0) {
    // With three blocks lacking the tensor this gives the name of the first, followed by "and 2
    // other block(s)".
    const std::string which =
        without == 1 ? firstWithout
                     : firstWithout + " and " + std::to_string(without - 1) + " other block(s)";
    if (computed == 0) {
      vtkErrorMacro(<< "No block of the input has the stress tensor (" << which
                    << "): choose the point or cell array of 6 or 9 components that holds it.");
      return 0;
    }
    vtkWarningMacro(<< "No stress tensor in " << which << ": passed on without results.");
  }
  return ok ? 1 : 0;
}
