// Per-element arithmetic of the surface computations, free of host calls: the slip of one
// element of a reference surface, and the tendencies and failure stress on one triangle of an
// external surface.
#pragma once

// Slip of one element of the reference surface.
struct ElementSlip {
  double tangential[3];  // slip vector in the plane, model axes ("X Slip", "Y Slip", "Z Slip")
  double dip;            // component along the down-dip direction ("Dip Slip")
  double strike;         // component along the strike direction ("Strike Slip")
  double rake;           // degrees, 0 to 180, negative when the dip slip is positive ("Slip Rake")
};

// relDisp: mean relative displacement of the moving block at the element's nodes (model axes).
// p1, p2, p3: undeformed positions of the element's first three nodes; the normal is
// (p2 - p1) x (p3 - p1), turned downward in the geo frame (a vertical one east, or north), so
// that the strike follows the right-hand rule and no result depends on the node order. rot: the
// geo frame (columns are the model axes in north, east, down). A degenerate element has a zero
// normal and takes the whole displacement as slip. A horizontal plane takes the substitute
// normal components 1e-10 north and east so that the strike stays defined.
ElementSlip FaultSlipOnElement(const double relDisp[3], const double p1[3], const double p2[3],
                               const double p3[3], const double rot[3][3]);

// Results on one triangle of an external surface from its normal and shear stress (scaled,
// compression positive), the largest and smallest principal value of its scaled mean tensor,
// the friction coefficient mu, the cohesion and the tension cut-off.
struct TriangleTendencies {
  double slipTendency;      // (tau - cohesion) / sigmaN / mu; -999 when sigmaN < 1e-20
  double dilationTendency;  // dilation_tendency(s1, s3, sigmaN), common/stress_kernels.h
  double coulomb;           // tau - sigmaN mu - cohesion; -999 when sigmaN < -tension
};

TriangleTendencies TendenciesOnTriangle(double sigmaN, double tau, double s1, double s3, double mu,
                                        double cohesion, double tension);

// Largest and smallest principal value of the tensor of components c (XX, YY, ZZ, XY, YZ, ZX)
// times scale.
void ScaledPrincipalRange(const double c[6], double scale, double* s1, double* s3);
