#include "common/geo_frame.h"

#include <cmath>

#include "common/globals.h"
#include "common/numerics.h"

void Adjust_Dlg(const RunContext& run) {
  if (run.IsCommand()) {
    for (double& angle : gl_xyz_dir) angle = std::fmod(angle, 360.0);
  }
  adjust_sys(gl_xyz_dir, gl_rot);
  Mat_Transpose(gl_rot, gl_rot_t);
  run.GeoFrameRebuilt();
}
