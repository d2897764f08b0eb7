/*
 * Resolves the stress tensors of one data set onto a single plane and stores six scalars per
 * tensor. Compute builds the plane frame and the strength parameters once, since they are the same
 * for all tensors, then reads, evaluates and writes tuple by tuple. The new arrays join the
 * attributes it was handed only after the loops have filled them.
 */
#include "vtkSabrePlaneStresses.h"

#include <cmath>

#include "kernels/result_catalogue.h"
#include "kernels/stress_kernels.h"
#include "vtkDataSetAttributes.h"
#include "vtkDoubleArray.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

vtkStandardNewMacro(vtkSabrePlaneStresses);

void vtkSabrePlaneStresses::PrintSelf(ostream& os, vtkIndent indent) {
  Superclass::PrintSelf(os, indent);
  os << indent << "Strike: " << Strike << "\n" << indent << "Dip: " << Dip << "\n";
  os << indent << "Rake: " << Rake << "\n" << indent << "FrictionAngle: " << FrictionAngle << "\n";
  os << indent << "Cohesion: " << Cohesion << "\n";
  os << indent << "TensileStrength: " << TensileStrength << "\n";
}

bool vtkSabrePlaneStresses::Compute(const Tensor& tensor, vtkDataSet*, vtkDataSet*,
                                    vtkDataSetAttributes* attributes, const std::string&) {
  PlaneFrame frame;
  plane_frame(Strike, Dip, Rot, frame);
  const double friction = std::fabs(FrictionAngle), cohesion = std::fabs(Cohesion);
  const CfsParams params = cfs_params(friction, Rake, cohesion, std::fabs(TensileStrength));
  // The tendencies take the friction coefficient, while cfs_params above takes the angle in
  // degrees: 30 degrees gives mu = 0.577.
  const double mu = std::tan(kPi * friction / 180.0);
  const double scale = StressScale;

  // The order here fixes the meaning of v[0] to v[5] in the lambda below; change both together.
  const char* const names[6] = {
      ResultName(ResultId::Cfs),          ResultName(ResultId::St),
      ResultName(ResultId::Dt),           ResultName(ResultId::StRake),
      ResultName(ResultId::NormalStress), ResultName(ResultId::ShearStress)};
  const vtkIdType n = tensor.array->GetNumberOfTuples();
  vtkSmartPointer<vtkDoubleArray> out[6];
  double* v[6];
  for (int j = 0; j < 6; ++j) {
    out[j] = vtkSmartPointer<vtkDoubleArray>::New();
    out[j]->SetName(names[j]);
    out[j]->SetNumberOfTuples(n);
    // Take the raw pointer only after SetNumberOfTuples, which allocates the buffer it points
    // into.
    v[j] = out[j]->GetPointer(0);
  }
  auto plane = [&](vtkIdType i, const double c[6], const Tendencies& t) {
    const PlaneStress p = plane_stress(c, scale, frame);
    v[0][i] = coulomb_failure_stress(p, params);
    v[1][i] = t.ST;
    v[2][i] = t.DT;
    v[3][i] = t.STrake;
    v[4][i] = p.sn;
    v[5][i] = std::sqrt(p.ts * p.ts + p.td * p.td);
  };
  vtkIdType i = 0;
  // Tensors go through the tendency kernel two at a time. With n = 5 this handles (0,1) and (2,3)
  // and leaves i = 4 for the single call below; n = 0 or 1 skips the loop.
  for (; i + 1 < n; i += 2) {
    double c0[6], c1[6];
    tensor.Read(i, c0);
    tensor.Read(i + 1, c1);
    Tendencies t0, t1;
    slip_dilation_tendency_pair(c0, c1, scale, frame, mu, cohesion, t0, t1);
    plane(i, c0, t0);
    plane(i + 1, c1, t1);
  }
  if (i < n) {
    double c0[6];
    tensor.Read(i, c0);
    plane(i, c0, slip_dilation_tendency(c0, scale, frame, mu, cohesion));
  }
  for (int j = 0; j < 6; ++j) attributes->AddArray(out[j]);
  return true;
}
