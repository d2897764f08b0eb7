// Stresses on one plane of given strike and dip at every tensor: the Coulomb failure stress
// "CFS" for slip in the direction of the rake, the slip tendency "ST", the dilation tendency
// "DT", the direction of the shear stress "ST_rake", and the normal and shear stress
// "Normal Stress" and "Shear Stress" (sigma n, tau). Friction angle, cohesion and tensile
// strength are taken as absolute values, as the command add-on takes them.
#ifndef vtkSabrePlaneStresses_h
#define vtkSabrePlaneStresses_h

#include "SabrevaneFiltersModule.h"
#include "vtkSabreStressFilter.h"

class SABREVANEFILTERS_EXPORT vtkSabrePlaneStresses : public vtkSabreStressFilter {
 public:
  static vtkSabrePlaneStresses* New();
  vtkTypeMacro(vtkSabrePlaneStresses, vtkSabreStressFilter);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // The plane: strike and dip in degrees (dip direction = strike + 90), and the rake of the
  // slip direction in the plane (degrees from the strike; -90 is normal slip).
  vtkSetMacro(Strike, double);
  vtkGetMacro(Strike, double);
  vtkSetMacro(Dip, double);
  vtkGetMacro(Dip, double);
  vtkSetMacro(Rake, double);
  vtkGetMacro(Rake, double);
  // Friction angle (degrees), cohesion and tensile strength (scaled stress unit).
  vtkSetMacro(FrictionAngle, double);
  vtkGetMacro(FrictionAngle, double);
  vtkSetMacro(Cohesion, double);
  vtkGetMacro(Cohesion, double);
  vtkSetMacro(TensileStrength, double);
  vtkGetMacro(TensileStrength, double);

 protected:
  vtkSabrePlaneStresses() = default;
  ~vtkSabrePlaneStresses() override = default;
  bool Compute(const Tensor& tensor, vtkDataSet* input, vtkDataSet* output,
               vtkDataSetAttributes* attributes, const std::string& where) override;

  double Strike = 0.0;
  double Dip = 90.0;
  double Rake = 0.0;
  double FrictionAngle = 30.0;
  double Cohesion = 0.0;
  double TensileStrength = 0.0;

 private:
  vtkSabrePlaneStresses(const vtkSabrePlaneStresses&) = delete;
  void operator=(const vtkSabrePlaneStresses&) = delete;
};

#endif
