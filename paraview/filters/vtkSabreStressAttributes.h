// Stress attributes of every tensor: the principal stresses with the trend and plunge of their
// axes, mean and differential stress, the stress ratio R and the regime stress ratio RSR, the
// horizontal stresses SHmax and Shmin with the SHmax azimuth and direction, the vertical stress
// SV and the stress ratios, named as the add-ons name them ("S1", "S1tr", ..., "SHx", "SHy",
// "SHz") and the SHmax direction once more as the vector "SH".
#ifndef vtkSabreStressAttributes_h
#define vtkSabreStressAttributes_h

#include "SabrevaneFiltersModule.h"
#include "vtkSabreStressFilter.h"

class SABREVANEFILTERS_EXPORT vtkSabreStressAttributes : public vtkSabreStressFilter {
 public:
  static vtkSabreStressAttributes* New();
  vtkTypeMacro(vtkSabreStressAttributes, vtkSabreStressFilter);

 protected:
  vtkSabreStressAttributes() = default;
  ~vtkSabreStressAttributes() override = default;
  bool Compute(const Tensor& tensor, vtkDataSet* input, vtkDataSet* output,
               vtkDataSetAttributes* attributes, const std::string& where) override;

 private:
  vtkSabreStressAttributes(const vtkSabreStressAttributes&) = delete;
  void operator=(const vtkSabreStressAttributes&) = delete;
};

#endif
