// Hand-written polyhedral model of the black-box runs: two unit cubes (edge `edge`) as
// FEPOLYHEDRON elements sharing the face x = edge, a cell-centred "Material ID" of 1 and 2, and
// three steps of a strike-slip Andersonian state (SHmax along the model X axis) whose
// magnitudes vary by node and step.
#pragma once

#include <string>

namespace bb2poly {

const double kPos[12][3] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 0}, {1, 1, 0},
                            {1, 1, 1}, {1, 0, 1}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 0, 1}};
const int kFaces[11][4] = {{1, 2, 3, 4},   {5, 6, 7, 8},  {1, 5, 8, 4},    {2, 6, 7, 3},
                           {1, 2, 6, 5},   {4, 8, 7, 3},  {9, 10, 11, 12}, {5, 9, 12, 8},
                           {6, 10, 11, 7}, {5, 6, 10, 9}, {8, 12, 11, 7}};
const int kLeft[11] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
const int kRight[11] = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Compression-positive MPa at node k (1-based) of step s.
inline double SH(int k, int s) {
  return 30 + k + 2 * s;
}
inline double Sh(int k, int) {
  return 10 + k;
}
inline double SV(int k, int) {
  return 20 + k;
}

// With user IDs 10, 20, ... 120 when `userIds` is set; coordinates times `edge`.
inline std::string ModelText(bool userIds = false, double edge = 1) {
  std::string t =
      "TITLE=\"polyhedra\"\nVARIABLES = \"X\" \"Y\" \"Z\" \"XX Stress\" \"YY Stress\" "
      "\"ZZ Stress\" \"XY Stress\" \"YZ Stress\" \"ZX Stress\" \"X Displacement\" "
      "\"Y Displacement\" \"Z Displacement\" \"Material ID\"";
  if (userIds) t += " \"Node UserID\"";
  t += "\n";
  for (int s = 1; s <= 3; ++s) {
    t += "ZONE T=\"Step " + std::to_string(s) +
         "\" ZONETYPE=FEPOLYHEDRON NODES=12 ELEMENTS=2 FACES=11 TOTALNUMFACENODES=44 "
         "NUMCONNECTEDBOUNDARYFACES=0 TOTALNUMBOUNDARYCONNECTIONS=0 DATAPACKING=BLOCK "
         "VARLOCATION=([13]=CELLCENTERED) STRANDID=1 SOLUTIONTIME=" +
         std::to_string(s) + "\n";
    for (int c = 0; c < 3; ++c) {
      for (const auto& p : kPos) t += std::to_string(p[c] * edge) + " ";
      t += "\n";
    }
    auto row = [&](double (*f)(int, int)) {
      for (int k = 1; k <= 12; ++k) t += std::to_string(-f(k, s) * 1e6) + " ";
      t += "\n";
    };
    row(SH);                                                       // XX: tension positive pascal
    row(Sh);                                                       // YY
    row(SV);                                                       // ZZ
    for (int v = 0; v < 6; ++v) t += "0 0 0 0 0 0 0 0 0 0 0 0\n";  // shears, displacements
    t += "1 2\n";                                                  // Material ID
    if (userIds) {
      for (int k = 1; k <= 12; ++k) t += std::to_string(10 * k) + " ";
      t += "\n";
    }
    for (int f = 0; f < 11; ++f) t += "4 ";
    t += "\n";
    for (const auto& f : kFaces)
      t += std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + " " +
           std::to_string(f[3]) + "\n";
    for (int l : kLeft) t += std::to_string(l) + " ";
    t += "\n";
    for (int r : kRight) t += std::to_string(r) + " ";
    t += "\n";
  }
  return t;
}

}  // namespace bb2poly
