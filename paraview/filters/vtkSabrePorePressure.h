// Pore pressure and what it changes: the pore pressure "Pp" (hydrostatic or a gradient from the
// depth array, or a point or cell array of the model with its own scale), the effective
// principal stresses "S1_eff", "S2_eff", "S3_eff" (sigma' = sigma - alpha P I), on one plane the
// effective Coulomb failure stress "CFS_eff" and slip tendency "ST_eff", the critical
// pore-pressure change of the plane "dPc" and of the most unstable plane "dPc_opt". The
// dilation tendency does not change under an isotropic pressure and is not written again.
#ifndef vtkSabrePorePressure_h
#define vtkSabrePorePressure_h

#include <string>

#include "SabrevaneFiltersModule.h"
#include "vtkSabrePlaneStresses.h"

class SABREVANEFILTERS_EXPORT vtkSabrePorePressure : public vtkSabrePlaneStresses {
 public:
  static vtkSabrePorePressure* New();
  vtkTypeMacro(vtkSabrePorePressure, vtkSabrePlaneStresses);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Where P comes from: 0 hydrostatic (Density * Gravity * depth, in pascal, times |StressScale|),
  // 1 a gradient (Gradient MPa/km times depth), both plus the Overpressure; 2 the array
  // PressureArray times PressureScale.
  vtkSetClampMacro(PressureSource, int, 0, 2);
  vtkGetMacro(PressureSource, int);
  vtkSetMacro(Density, double);  // kg/m^3
  vtkGetMacro(Density, double);
  vtkSetMacro(Gravity, double);  // m/s^2
  vtkGetMacro(Gravity, double);
  vtkSetMacro(Gradient, double);  // MPa/km
  vtkGetMacro(Gradient, double);
  vtkSetMacro(Overpressure, double);  // scaled stress unit
  vtkGetMacro(Overpressure, double);
  // The depth in metres below the ground, positive down (the add-ons' "TVD").
  vtkSetStdStringFromCharMacro(DepthArray);
  vtkGetCharFromStdStringMacro(DepthArray);
  vtkSetStdStringFromCharMacro(PressureArray);
  vtkGetCharFromStdStringMacro(PressureArray);
  vtkSetMacro(PressureScale, double);
  vtkGetMacro(PressureScale, double);
  // Biot's coefficient alpha, 0 < alpha <= 1.
  vtkSetMacro(Biot, double);
  vtkGetMacro(Biot, double);
  // What the tensor holds: 0 as the data set says (a field-data string array "StressKind" of
  // "total" or "effective", any letter case; total without it), 1 total stress, 2 effective
  // stress (P is not taken off again).
  vtkSetClampMacro(StressKind, int, 0, 2);
  vtkGetMacro(StressKind, int);

 protected:
  vtkSabrePorePressure() = default;
  ~vtkSabrePorePressure() override = default;
  bool Compute(const Tensor& tensor, vtkDataSet* input, vtkDataSet* output,
               vtkDataSetAttributes* attributes, const std::string& where) override;

  int PressureSource = 0;
  double Density = 1000.0;
  double Gravity = 9.81;
  double Gradient = 10.0;
  double Overpressure = 0.0;
  std::string DepthArray = "TVD";
  std::string PressureArray = "Pore Pressure";
  double PressureScale = 1e-6;
  double Biot = 1.0;
  int StressKind = 0;

 private:
  vtkSabrePorePressure(const vtkSabrePorePressure&) = delete;
  void operator=(const vtkSabrePorePressure&) = delete;
};

#endif
