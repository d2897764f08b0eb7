/*
 * Derives a pore pressure for each tensor and, from it, effective stresses, plane stability and
 * critical pressure changes, eight scalars in all. Compute first settles what can fail, the Biot
 * coefficient and the source array, so an error leaves the attributes untouched. It then decides
 * whether the tensor is already effective and prepares the constants shared by all tuples. In the
 * loop one offset per tuple carries the pressure into the effective stresses, and later results
 * reuse earlier ones, so the order of the assignments matters.
 */
#include "vtkSabrePorePressure.h"

#include <cctype>
#include <cmath>
#include <string>

#include "kernels/pore_pressure_kernels.h"
#include "kernels/result_catalogue.h"
#include "vtkCellData.h"
#include "vtkDataArray.h"
#include "vtkDataObject.h"
#include "vtkDataSet.h"
#include "vtkDataSetAttributes.h"
#include "vtkDoubleArray.h"
#include "vtkFieldData.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"

vtkStandardNewMacro(vtkSabrePorePressure);

void vtkSabrePorePressure::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  os << indent << "PressureSource: " << PressureSource << "\n";
  os << indent << "Density: " << Density << "\n" << indent << "Gravity: " << Gravity << "\n";
  os << indent << "Gradient: " << Gradient << "\n";
  os << indent << "Overpressure: " << Overpressure << "\n";
  os << indent << "DepthArray: " << DepthArray << "\n";
  os << indent << "PressureArray: " << PressureArray << "\n";
  os << indent << "PressureScale: " << PressureScale << "\n" << indent << "Biot: " << Biot << "\n";
  os << indent << "StressKind: " << StressKind << "\n";
}

bool vtkSabrePorePressure::Compute(const Tensor& tensor, vtkDataSet* input, vtkDataSet*,
                                   vtkDataSetAttributes* attributes, const std::string& where) {
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
  if (!(Biot > 0.0 && Biot <= 1.0)) {
    vtkErrorMacro(<< "Biot's coefficient is " << Biot << "; it must lie in (0, 1].");
    return false;
  }
  PoreParams k;
  k.source = static_cast<PoreSource>(PressureSource);
  k.density = Density;
  k.gravity = Gravity;
  k.gradient = Gradient;
  k.overpressure = Overpressure;
  k.variableScale = PressureScale;
  k.biot = Biot;
  // The magnitude is used so that a negative StressScale, which turns the sign of the stresses,
  // does not turn the sign of the pressure. With the default density and gravity, 1000 m of depth
  // is 9.81e6 Pa, or 9.81 at a scale of 1e-6 or -1e-6.
  k.pascalToStress = std::fabs(StressScale);

  // The depth or the pressure array, at the tensor's points or cells.
  const bool cells = tensor.association == vtkDataObject::FIELD_ASSOCIATION_CELLS;
  // The loop below reads tensor and source with the same index i, so both must come from the same
  // association.
  vtkDataSetAttributes* in = cells ? static_cast<vtkDataSetAttributes*>(input->GetCellData())
                                   : static_cast<vtkDataSetAttributes*>(input->GetPointData());
  const bool fromArray = k.source == PoreSource::ModelVariable;
  const std::string& sourceName = fromArray ? PressureArray : DepthArray;
  vtkDataArray* source = in->GetArray(sourceName.c_str());
  // An array of several components counts as missing, because the loop reads component 0 only and
  // would silently drop the rest.
  if (!source || source->GetNumberOfComponents() != 1) {
    // The array at the other association: the tensor and it must be at the same.
    vtkDataSetAttributes* other = cells ? static_cast<vtkDataSetAttributes*>(input->GetPointData())
                                        : static_cast<vtkDataSetAttributes*>(input->GetCellData());
    // This lookup only chooses the more helpful message; the array found here is not used, and
    // both branches fail.
    vtkDataArray* elsewhere = other->GetArray(sourceName.c_str());
    if (elsewhere && elsewhere->GetNumberOfComponents() == 1) {
      vtkErrorMacro(<< "The stress tensor" << where << " is " << (cells ? "cell" : "point")
                    << " data, but '" << sourceName << "' is a " << (cells ? "point" : "cell")
                    << " array: give both at the same place (for example with the filter "
                    << (cells ? "Point Data to Cell Data" : "Cell Data to Point Data") << ").");
      return false;
    }
    vtkErrorMacro(<< "The input" << where << " has no " << (cells ? "cell" : "point") << " array '"
                  << sourceName << "' of one component"
                  << (fromArray ? " (the pore pressure)"
                                : " (the depth; run the add-ons' tvd computation first)")
                  << ".");
    return false;
  }

  // Settings 1 and 2 decide by themselves; only 0 looks at the field data.
  bool effective = StressKind == 2;
  if (StressKind == 0) {
    auto* kind =
        vtkStringArray::SafeDownCast(input->GetFieldData()->GetAbstractArray("StressKind"));
    // SafeDownCast gives null for a missing array or one that is not of strings, and the text then
    // stays empty, which means total stress. Only the first value is read, and it must match the
    // whole word: "Effective" matches, "effective stress" does not.
    std::string text = kind && kind->GetNumberOfValues() > 0 ? kind->GetValue(0) : "";
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    effective = text == "effective";
  }

  PlaneFrame frame;
  plane_frame(Strike, Dip, Rot, frame);
  const double friction = std::fabs(FrictionAngle), cohesion = std::fabs(Cohesion);
  const double tension = std::fabs(TensileStrength);
  const CfsParams params = cfs_params(friction, Rake, cohesion, tension);
  const double mu = std::tan(kPi * friction / 180.0);
  const double phi = kPi * friction / 180.0;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double scale = StressScale;
  // mu is the coefficient, not the angle; the optimal-plane call in the loop takes the cosine and
  // sine of the same angle instead.
  const CriticalChangeParams critical = critical_change_params(mu, cohesion, tension, Biot);

  // Index j here is index j of v in the loop, so a new result needs its name and its assignment at
  // the same position, and the three sizes of 8 raised.
  const char* const names[8] = {
      ResultName(ResultId::PorePressure),   ResultName(ResultId::S1Eff),
      ResultName(ResultId::S2Eff),          ResultName(ResultId::S3Eff),
      ResultName(ResultId::CfsEff),         ResultName(ResultId::StEff),
      ResultName(ResultId::CriticalChange), ResultName(ResultId::OptimalCriticalChange)};
  const vtkIdType n = tensor.array->GetNumberOfTuples();
  vtkSmartPointer<vtkDoubleArray> out[8];
  double* v[8];
  for (int j = 0; j < 8; ++j) {
    out[j] = vtkSmartPointer<vtkDoubleArray>::New();
    out[j]->SetName(names[j]);
    out[j]->SetNumberOfTuples(n);
    v[j] = out[j]->GetPointer(0);
  }
  for (vtkIdType i = 0; i < n; ++i) {
    double c[6], s[3];
    tensor.Read(i, c);
    const double value = source->GetComponent(i, 0);
    // The kernel has separate arguments for depth and for model pressure; the source array fills
    // one and the other is passed as 0.
    const double p = pore_pressure(fromArray ? 0.0 : value, fromArray ? value : 0.0, k);
    // The effective flag goes in here, so that the calls below need no case of their own for a
    // tensor that already has the pressure taken off.
    const double offset = effective_offset(p, Biot, effective);
    principal_values(c, scale, s);
    const PlaneStress plane = plane_stress(c, scale, frame);
    // Shear stress gets no offset, because an isotropic pressure acts on normal stresses only.
    const double tau = std::sqrt(plane.ts * plane.ts + plane.td * plane.td);
    v[0][i] = p;
    v[1][i] = effective_stress(s[0], offset);
    v[2][i] = effective_stress(s[1], offset);
    v[3][i] = effective_stress(s[2], offset);
    v[4][i] = effective_coulomb_failure_stress(plane, params, offset);
    // This call and the one above take the total normal stress and the offset separately, while
    // critical_pressure_change takes a stress already shifted. Mixing the two forms would apply
    // the offset twice or not at all.
    v[5][i] = effective_slip_tendency(plane.sn, tau, mu, cohesion, offset);
    v[6][i] = critical_pressure_change(effective_stress(plane.sn, offset), tau, critical);
    // Reads the largest and smallest effective principal stresses back from v[1] and v[3], so it
    // must stay after their assignments.
    v[7][i] =
        optimal_critical_pressure_change(v[1][i], v[3][i], cohesion, cosPhi, sinPhi, tension, Biot);
  }
  for (int j = 0; j < 8; ++j) attributes->AddArray(out[j]);
  return true;
}
