/*
 * Rebuilds the global rotation and its transpose from the axis angles, falling back to the last
 * accepted axes when the current ones are parallel.
 */
#include "common/geo_frame.h"

#include <algorithm>
#include <cmath>

#include "common/addon.h"
#include "common/globals.h"
#include "kernels/numerics.h"

bool Adjust_Dlg(const RunContext& run) {
  // The axes of the frame built last; the default axes until the first frame.
  static double lastAxes[6] = {90.0, 0.0, 0.0, 0.0, 0.0, -90.0};
  if (run.IsCommand()) {
    for (double& angle : gl_xyz_dir) angle = std::fmod(angle, 360.0);
  }
  const bool usable = !axes_parallel(gl_xyz_dir);
  if (!usable) {
    ShowError(ParallelAxesMessage(gl_xyz_dir, "") +
              " and define no frame. The previous axes are kept.");
    std::copy(lastAxes, lastAxes + 6, gl_xyz_dir);
  }
  adjust_sys(gl_xyz_dir, gl_rot);
  Mat_Transpose(gl_rot, gl_rot_t);
  // Taken after adjust_sys, so a later refusal restores the adjusted angles, not the ones entered.
  std::copy(gl_xyz_dir, gl_xyz_dir + 6, lastAxes);
  run.GeoFrameRebuilt();
  return usable;
}
