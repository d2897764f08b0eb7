// Base of the filters that compute from one stress tensor per point or per cell: the tensor
// array chosen in the filter (6 components XX, YY, ZZ, XY, YZ, XZ, or 9 row by row, or in the
// order its component names give: common/tensor_components), the stress scale and the geo frame
// from the trend and plunge of the model's X and Y axes. Every data set of the input (each block of
// a composite one) gets the results beside its own arrays, at the points or cells the tensor lives
// on.
#ifndef vtkSabreStressFilter_h
#define vtkSabreStressFilter_h

#include <string>

#include "SabrevaneFiltersModule.h"
#include "vtkPassInputTypeAlgorithm.h"

class vtkDataArray;
class vtkDataSet;
class vtkDataSetAttributes;

// The entry of the filters' Stress list (and the name the filter is given) that leaves the
// choice of the tensor to the filter: see FindTensor.
constexpr const char* kAutomaticTensor = "(automatic)";

class SABREVANEFILTERS_EXPORT vtkSabreStressFilter : public vtkPassInputTypeAlgorithm {
 public:
  vtkTypeMacro(vtkSabreStressFilter, vtkPassInputTypeAlgorithm);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Every stress component is multiplied by it before use; the default -1e-6 turns pascal with
  // tension positive into megapascal with compression positive.
  vtkSetMacro(StressScale, double);
  vtkGetMacro(StressScale, double);

  // Trend and plunge (degrees) of the model's X axis, then of its Y axis; the default is X east
  // (90, 0), Y north (0, 0).
  vtkSetVector4Macro(AxisAngles, double);
  vtkGetVector4Macro(AxisAngles, double);

  // The tensor of one data set, ready for the kernels.
  struct Tensor {
    vtkDataArray* array = nullptr;
    int association = 0;                // vtkDataObject::FIELD_ASSOCIATION_POINTS or _CELLS
    int order[6] = {0, 1, 2, 3, 4, 5};  // tuple position of XX, YY, ZZ, XY, YZ, ZX
    // The six components of tuple i in the order XX, YY, ZZ, XY, YZ, ZX.
    void Read(vtkIdType i, double c[6]) const;
  };

 protected:
  vtkSabreStressFilter();
  ~vtkSabreStressFilter() override = default;

  // Writes the results of one data set of the input into its output copy. attributes are the
  // output's point or cell data, as the tensor's; where names the block for messages (" of block
  // 'Step 1'", empty for a single data set). False after reporting an error.
  virtual bool Compute(const Tensor& tensor, vtkDataSet* input, vtkDataSet* output,
                       vtkDataSetAttributes* attributes, const std::string& where) = 0;

  // The geo frame of AxisAngles (columns: the model axes in north, east, down components) and
  // its transpose, built before each Compute.
  double Rot[3][3];
  double RotT[3][3];

  double StressScale = -1e-6;
  double AxisAngles[4] = {90.0, 0.0, 0.0, 0.0};

  int RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;

 private:
  bool BuildFrame();
  // The tensor of one data set; false after an error. With no name chosen (or
  // kAutomaticTensor) the active tensor of the points or cells, else the one array of 6 or 9
  // components whose name holds stress or sigma (several are an error that lists them).
  // `missing` is set when the data set has no such array at all; the error is then left to the
  // caller.
  bool FindTensor(vtkDataSet* input, Tensor& tensor, const std::string& where, bool& missing);

  vtkSabreStressFilter(const vtkSabreStressFilter&) = delete;
  void operator=(const vtkSabreStressFilter&) = delete;
};

#endif
