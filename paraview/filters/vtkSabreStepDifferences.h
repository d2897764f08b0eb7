// Step and cumulative differences of result arrays over the time steps, as the add-ons write
// D_CFS_S and D_CFS_C: for each chosen array A (by default CFS, ST and DT), "D_A_S" = A of this
// step - A of the previous step (0 in the first step) and "D_A_C" = A of this step - A of the
// reference step for the steps after the reference up to and including the last step of the
// range (0 in every other step). Either is the no-value marker where either value is. The
// filter asks the pipeline for the two or three time steps it needs.
#ifndef vtkSabreStepDifferences_h
#define vtkSabreStepDifferences_h

#include <string>
#include <vector>

#include "SabrevaneFiltersModule.h"
#include "vtkMultiTimeStepAlgorithm.h"

class SABREVANEFILTERS_EXPORT vtkSabreStepDifferences : public vtkMultiTimeStepAlgorithm {
 public:
  static vtkSabreStepDifferences* New();
  vtkTypeMacro(vtkSabreStepDifferences, vtkMultiTimeStepAlgorithm);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // The arrays to difference (point or cell arrays of one component).
  void AddArrayName(const char* name);
  void ClearArrayNames();

  // The range of the cumulative differences as time-step indices from 0: the reference step and
  // the last step (-1: the last time step of the input).
  vtkSetMacro(ReferenceStep, int);
  vtkGetMacro(ReferenceStep, int);
  vtkSetMacro(LastStep, int);
  vtkGetMacro(LastStep, int);

 protected:
  vtkSabreStepDifferences();
  ~vtkSabreStepDifferences() override = default;

  int FillInputPortInformation(int port, vtkInformation* info) override;
  int FillOutputPortInformation(int port, vtkInformation* info) override;
  int RequestDataObject(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;
  int RequestInformation(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;
  int RequestUpdateExtent(vtkInformation*, vtkInformationVector**, vtkInformationVector*) override;
  int Execute(vtkInformation* request, const std::vector<vtkSmartPointer<vtkDataObject>>& inputs,
              vtkInformationVector* outputVector) override;

  std::vector<std::string> ArrayNames{"CFS", "ST", "DT"};
  int ReferenceStep = 0;
  int LastStep = -1;

 private:
  std::vector<double> TimeSteps;  // of the input, as its information gave them
  // What the last update asked for: the step shown and whether the previous and the reference
  // step follow it in the inputs of Execute.
  int Current = 0;
  bool WithPrevious = false;
  bool WithReference = false;
  bool NamesCleared = false;

  vtkSabreStepDifferences(const vtkSabreStepDifferences&) = delete;
  void operator=(const vtkSabreStepDifferences&) = delete;
};

#endif
