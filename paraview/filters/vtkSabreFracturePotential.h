// Fracture potential "FP" of every tensor: the Mohr circle radius over the largest radius the
// Coulomb envelope admits at its centre. The friction angle, cohesion and tensile strength are
// uniform, or per material: each cell's material from a cell array (by default
// "Material ID"), its parameters from the material table, and at a point the mean over the
// cells that contain it. Parameters are taken as absolute values, as the command add-on does.
#ifndef vtkSabreFracturePotential_h
#define vtkSabreFracturePotential_h

#include <string>
#include <vector>

#include "SabrevaneFiltersModule.h"
#include "vtkSabreStressFilter.h"

class SABREVANEFILTERS_EXPORT vtkSabreFracturePotential : public vtkSabreStressFilter {
 public:
  static vtkSabreFracturePotential* New();
  vtkTypeMacro(vtkSabreFracturePotential, vtkSabreStressFilter);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  // Uniform parameters: friction angle (degrees), cohesion and tensile strength (scaled stress
  // unit).
  vtkSetMacro(FrictionAngle, double);
  vtkGetMacro(FrictionAngle, double);
  vtkSetMacro(Cohesion, double);
  vtkGetMacro(Cohesion, double);
  vtkSetMacro(TensileStrength, double);
  vtkGetMacro(TensileStrength, double);

  // Per material: on, the material table replaces the uniform parameters.
  vtkSetMacro(PerMaterial, bool);
  vtkGetMacro(PerMaterial, bool);
  vtkBooleanMacro(PerMaterial, bool);
  // The cell array of the material IDs (stored numbers: the value plus 0.1, truncated).
  vtkSetStdStringFromCharMacro(MaterialArray);
  vtkGetCharFromStdStringMacro(MaterialArray);
  // The material table, one row per material: ID, friction angle, cohesion, tensile strength.
  void AddMaterial(double id, double friction, double cohesion, double tension);
  void ClearMaterials();

 protected:
  vtkSabreFracturePotential() = default;
  ~vtkSabreFracturePotential() override = default;
  bool Compute(const Tensor& tensor, vtkDataSet* input, vtkDataSet* output,
               vtkDataSetAttributes* attributes, const std::string& where) override;

  double FrictionAngle = 30.0;
  double Cohesion = 0.0;
  double TensileStrength = 0.0;
  bool PerMaterial = false;
  std::string MaterialArray = "Material ID";
  struct Material {
    int64_t id;
    double friction, cohesion, tension;
  };
  std::vector<Material> Materials;

 private:
  vtkSabreFracturePotential(const vtkSabreFracturePotential&) = delete;
  void operator=(const vtkSabreFracturePotential&) = delete;
};

#endif
