// True vertical depth: at every node of every FE zone, the vertical-down geo coordinate minus
// that of the ground surface at the same north/east position. The ground surface is the set
// of model nodes listed in the topography file; between them its depth comes from the host's
// inverse-distance interpolation in the horizontal plane.
#pragma once

#include <cstdint>

#include "common/run_context.h"

// Working position of a node: the stored coordinates carry the displacement times the plot
// scaling factor s; p = (X, Y, Z) - (s - 1) (dX, dY, dZ) is the position deformed by the
// displacement itself. Its geo components (north, east, down) are rot . p.
inline void TVD_GeoPosition(const double rot[3][3], double s, double x, double y, double z,
                            double dx, double dy, double dz, double g[3]) {
  const double p[3] = {x - (s - 1) * dx, y - (s - 1) * dy, z - (s - 1) * dz};
  for (int i = 0; i < 3; ++i) {
    g[i] = 0;
    for (int j = 0; j < 3; ++j) g[i] += rot[i][j] * p[j];
  }
}

// Topography load: the file (the dialog's file dialog, "DEM (surface nodes)"; the command's
// gl_FileName), its nodes counted into gl_numNodesDEM. True when the file was counted.
bool Load_Topography(const RunContext& run);

// The computation; true when "TVD" was written.
bool True_Vertical_Depth(const RunContext& run);

// The command add-on's load and run (the dialog's, Load_Dlg1 and Calculate_Dlg12, are in
// gui/).
bool CmdLoad_Dlg1();
bool CmdCalculate_Dlg12();

// Writes "TVD" in every zone of the FE zone list from the m surface nodes at the given 1-based
// model node positions. False when "TVD" cannot be created (with its message) or the
// interpolation fails (silently); the scratch zones are removed in every case.
bool Generate_TVD(int64_t m, const int64_t* positions);
