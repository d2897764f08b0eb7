/*
 * Turns each stress tensor tuple into scalar result arrays and one direction vector. Compute
 * allocates the outputs, runs the kernel over the tuples with the scale and frame that the base
 * class holds, and attaches the arrays once they are filled.
 */
#include "vtkSabreStressAttributes.h"

#include "kernels/stress_kernels.h"
#include "vtkDataSetAttributes.h"
#include "vtkDoubleArray.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

vtkStandardNewMacro(vtkSabreStressAttributes);

bool vtkSabreStressAttributes::Compute(const Tensor& tensor, vtkDataSet*, vtkDataSet*,
                                       vtkDataSetAttributes* attributes, const std::string&) {
  const vtkIdType n = tensor.array->GetNumberOfTuples();
  vtkSmartPointer<vtkDoubleArray> out[kNumStressResults];
  double* values[kNumStressResults];
  for (int j = 0; j < kNumStressResults; ++j) {
    out[j] = vtkSmartPointer<vtkDoubleArray>::New();
    out[j]->SetName(kStressResults[j].name);
    out[j]->SetNumberOfTuples(n);
    // The raw pointer is taken after SetNumberOfTuples has allocated the array; resizing the array
    // later would leave it dangling.
    values[j] = out[j]->GetPointer(0);
  }
  vtkNew<vtkDoubleArray> sh;
  sh->SetName("SH");
  sh->SetNumberOfComponents(3);
  sh->SetNumberOfTuples(n);
  double* shValues = sh->GetPointer(0);

  auto store = [&](vtkIdType i, const StressAttributes& a) {
    for (int j = 0; j < kNumStressResults; ++j) values[j][i] = a.*kStressResults[j].value;
    shValues[3 * i] = a.SHx;
    shValues[3 * i + 1] = a.SHy;
    shValues[3 * i + 2] = a.SHz;
  };
  // Tensors in pairs, as the add-ons take the nodes: the two decompositions overlap (the
  // results are those of one by one).
  vtkIdType i = 0;
  // With n = 5 this handles (0, 1) and (2, 3) and leaves i = 4 for the single call below; n = 0 or
  // 1 skips the loop.
  for (; i + 1 < n; i += 2) {
    double c0[6], c1[6];
    tensor.Read(i, c0);
    tensor.Read(i + 1, c1);
    StressAttributes a0, a1;
    stress_attributes_pair(c0, c1, StressScale, Rot, RotT, a0, a1);
    store(i, a0);
    store(i + 1, a1);
  }
  if (i < n) {
    double c0[6];
    tensor.Read(i, c0);
    StressAttributes a0;
    stress_attributes(c0, StressScale, Rot, RotT, a0);
    store(i, a0);
  }
  for (int j = 0; j < kNumStressResults; ++j) attributes->AddArray(out[j]);
  attributes->AddArray(sh);
  attributes->SetActiveVectors("SH");
  return true;
}
