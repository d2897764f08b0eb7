/*
 * Turns stress tensors into Mohr circles and draws them. ComputeMohr takes one state and works out
 * its principal stresses, circles and envelope and, on request, the point of one plane and the
 * effective state. MohrScene lays the results of one or more states over each other in a single
 * frame. Envelope and cut-off come from the first state, so the states should be computed with the
 * same strengths. MohrLegendRows predicts the legend's height before drawing starts and has to be
 * kept in step with the entries MohrScene adds.
 */
#include "minihost/plot/mohr.h"

#include <algorithm>
#include <cmath>

#include "kernels/pore_pressure_kernels.h"
#include "kernels/stress_kernels.h"
#include "minihost/plot/layout.h"

namespace minihost::plot {

// The plane and effective parts are filled in just when the options ask for them, with the flags
// plane and effective telling the drawing code which fields hold results.
MohrData ComputeMohr(const double c[6], const MohrOptions& o) {
  MohrData m;
  StressAttributes a;
  stress_attributes(c, o.scale, o.frame.rot, o.frame.rot_t, a);
  m.S1 = a.S1;
  m.S2 = a.S2;
  m.S3 = a.S3;
  // Circle 0 has to be the one through S1 and S3: MohrScene takes its radius for the height and
  // fills between it and the other two. For 60, 45 and 30 the centres are 45, 52.5 and 37.5 and
  // the radii 15, 7.5 and 7.5.
  const double pairs[3][2] = {{m.S1, m.S3}, {m.S1, m.S2}, {m.S2, m.S3}};
  for (int k = 0; k < 3; ++k) {
    m.circles[k].centre = (pairs[k][0] + pairs[k][1]) / 2;
    m.circles[k].radius = (pairs[k][0] - pairs[k][1]) / 2;
  }
  m.mu = std::tan(kPi * o.friction / 180.0);
  m.cohesion = o.cohesion;
  m.tension = o.tension;
  // The envelope meets tau = 0 at -cohesion / mu; the cut-off ends it earlier when -T lies
  // to the right of that.
  m.envelopeStart = -o.tension;
  // Without friction the envelope is level and does not meet tau = 0, so the start stays at -T.
  // With c = 5, T = 2 and mu = 0.577 the crossing would be at -8.66, and -2 wins.
  if (m.mu > 0) m.envelopeStart = std::max(-o.tension, -o.cohesion / m.mu);
  if (o.plane) {
    PlaneFrame frame;
    plane_frame(o.strike, o.dip, o.frame.rot, frame);
    const PlaneStress p = plane_stress(c, o.scale, frame);
    const Tendencies t = slip_dilation_tendency(c, o.scale, frame, m.mu, o.cohesion);
    m.plane = true;
    m.sn = p.sn;
    // The two shear components, at right angles in the plane, combine to the length of the shear
    // stress; its direction survives as the rake used for CFS.
    m.tau = std::sqrt(p.ts * p.ts + p.td * p.td);
    m.ST = t.ST;
    m.DT = t.DT;
    // Along the shear itself the resolved shear is tau: the rake of the shear stress.
    m.CFS = coulomb_failure_stress(p, cfs_params(o.friction, t.STrake, o.cohesion, o.tension));
  }
  if (o.effective) {
    m.effective = true;
    m.porePressure = o.porePressure;
    m.biot = o.biot;
    // One offset serves the circles and the plane, so both move by the same distance. Pore
    // pressure carries no shear, which is why the radii are copied unchanged.
    m.offset = effective_offset(o.porePressure, o.biot, false);
    for (int k = 0; k < 3; ++k)
      m.effectiveCircles[k] = {effective_stress(m.circles[k].centre, m.offset),
                               m.circles[k].radius};
    const double phi = kPi * o.friction / 180.0;
    m.dPcOpt = optimal_critical_pressure_change(effective_stress(m.S1, m.offset),
                                                effective_stress(m.S3, m.offset), o.cohesion,
                                                std::cos(phi), std::sin(phi), o.tension, o.biot);
    // Needs sn and tau, so this part has to come after the plane has been resolved.
    if (m.plane) {
      m.snEff = effective_stress(m.sn, m.offset);
      m.dPc = critical_pressure_change(m.snEff, m.tau,
                                       critical_change_params(m.mu, o.cohesion, o.tension, o.biot));
    }
  }
  return m;
}

namespace {

std::string Deg(double v) {
  return ValueLabel(v) + "\xC2\xB0";
}

// The double fmod brings negative angles into range, so -30 becomes 330. An angle of 359.7 rounds
// up to 360, which the final remainder turns into 000.
std::string ThreeDigits(double angle) {
  const int a = static_cast<int>(std::lround(std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0)));
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", a % 360);
  return buf;
}

}  // namespace

namespace {

// Picked by step number modulo 6, so a seventh step repeats the first colour.
const Colour kStepInk[] = {{0.1, 0.2, 0.45, 1},  {0.1, 0.5, 0.2, 1},  {0.5, 0.2, 0.6, 1},
                           {0.55, 0.35, 0.1, 1}, {0.0, 0.5, 0.55, 1}, {0.4, 0.4, 0.4, 1}};
// Same index as kStepInk, which pairs the plane's dot with the circles of its step.
const Colour kPlaneFill[] = {{0.95, 0.55, 0.05, 1}, {0.6, 0.85, 0.3, 1}, {0.85, 0.6, 0.95, 1},
                             {0.95, 0.8, 0.5, 1},   {0.5, 0.9, 0.95, 1}, {0.8, 0.8, 0.8, 1}};

// True when the envelope still has strength at a normal stress of -T. With c = 5, mu = 0.577 and T
// = 2 that strength is 3.85; with c and T both 0 it is 0 and there is no cut-off to show.
bool HasCutOff(const MohrData& m) {
  return m.cohesion + m.mu * (-m.tension) > 0;
}

}  // namespace

// Counts one row for the circles of a step, one for its plane, one or two for its effective state,
// and single rows for the envelope, the cut-off and the formulas. One step with everything on
// takes 7. An effective plane without finite values still counts, so the result can be one row too
// many for such a step. BuildPlotScene uses it too, for the default height.
int MohrLegendRows(const std::vector<MohrData>& steps) {
  if (steps.empty()) return 0;
  int rows = static_cast<int>(steps.size()) + 1 + (HasCutOff(steps[0]) ? 1 : 0);
  bool plane = false;
  for (const MohrData& m : steps) {
    rows += m.plane ? 1 : 0;
    rows += m.effective ? (m.plane ? 2 : 1) : 0;
    plane = plane || m.plane;
  }
  return rows + (plane ? 1 : 0);
}

// The steps overlay each other in one frame, with legend entries gathered on the way and drawn at
// the end, when the list is complete.
Scene MohrScene(const std::vector<MohrData>& steps, const MohrLabels& labels, int width,
                int height) {
  Scene scene;
  scene.width = width;
  scene.height = height;
  // Without steps the result is a blank scene of the requested size, as everything below reads
  // steps[0].
  if (steps.empty()) return scene;
  const MohrData& first = steps[0];
  const bool several = steps.size() > 1;
  const std::string unit = labels.unit.empty() ? "" : " (" + labels.unit + ")";
  const std::string u = labels.unit.empty() ? "" : " " + labels.unit;
  // A step without a name of its own is numbered from 1.
  auto stepName = [&](size_t i) {
    return i < labels.steps.size() ? labels.steps[i] : "step " + std::to_string(i + 1);
  };

  // Data box: the origin, the circles, the start of the envelope and the plane points.
  double x0 = std::min(0.0, first.envelopeStart), x1 = 0, yTop = 1e-12;
  double floor = std::max(first.cohesion, first.tension);
  for (const MohrData& m : steps) {
    x0 = std::min(x0, m.S3);
    if (m.effective) x0 = std::min(x0, m.S3 - m.offset);
    x1 = std::max(x1, m.S1);
    yTop = std::max(yTop, m.circles[0].radius);
    if (m.plane && std::isfinite(m.tau)) {
      x0 = std::min(x0, m.sn);
      x1 = std::max(x1, m.sn);
      yTop = std::max(yTop, m.tau);
      if (m.effective && std::isfinite(m.snEff)) x0 = std::min(x0, m.snEff);
    }
    floor = std::max({floor, std::fabs(m.S1), std::fabs(m.S3)});
  }
  // A state with (nearly) no differential stress still gets a readable range: a tenth of its
  // magnitude, or one unit when everything is zero.
  floor *= 0.1;
  // Reached when all stresses and strengths are zero; a floor of 0 would leave the axes without a
  // range.
  if (!(floor > 0)) floor = 1;
  // With S1 = S3 = 50 and no strengths the floor is 5, so the shear axis reaches at least 1.25
  // although the circles have no radius.
  yTop = std::max(yTop, floor / 4);
  const double spanX = std::max({x1 - x0, 2 * yTop, floor});
  x0 -= 0.06 * spanX;
  x1 += 0.06 * spanX;
  yTop *= 1.25;

  // Plot area and one scale for both axes, so that the circles are round: the axis with room
  // to spare gets a longer range. The legend takes the rows below the axis title.
  const int rows = MohrLegendRows(steps);
  // Must equal the box height of AddLegend, two paddings of 7 and 18 for each row.
  const double legendHeight = 14 + 18.0 * rows;
  PlotFrame f;
  f.left = 86;
  f.right = width - 28;
  f.top = 78;
  // The 58 covers the 46 between the frame and the legend plus 12 below it. In a very low picture
  // the plot area still keeps 60.
  f.bottom = std::max(f.top + 60, height - 58 - legendHeight);
  // Page units for one unit of stress; the smaller ratio fits both ways. An area of 786 by 300 for
  // ranges 60 and 20 gives 13.1 and 15, so k is 13.1 and the shear axis grows to 22.9.
  const double k = std::min((f.right - f.left) / (x1 - x0), (f.bottom - f.top) / yTop);
  const double wantX = (f.right - f.left) / k, wantY = (f.bottom - f.top) / k;
  const double cx = (x0 + x1) / 2;
  f.x0 = cx - wantX / 2;
  f.x1 = cx + wantX / 2;
  if (x0 >= 0 || 0 - f.x0 < 0.04 * wantX) {
    // Keep the origin in view with a little room left of it.
    const double shift = f.x0 - (std::min(x0, 0.0) - 0.04 * wantX);
    if (shift > 0) {
      f.x0 -= shift;
      f.x1 -= shift;
    }
  }
  f.y0 = 0;
  f.y1 = wantY;
  AddFrame(&scene, f, "Normal stress \xCF\x83n" + unit, "Shear stress \xCF\x84" + unit);

  std::vector<LegendEntry> legend;
  for (size_t i = 0; i < steps.size(); ++i) {
    const MohrData& m = steps[i];
    const Colour ink = kStepInk[i % 6];
    // The region of all planes: inside the big circle, outside the two small ones.
    RingShape ring;
    // Centres pass through the frame while radii are multiplied by k. The two agree because the
    // frame has the same scale on both axes.
    ring.outerCentre = f.At(m.circles[0].centre, 0);
    ring.outerRadius = m.circles[0].radius * k;
    for (int c = 1; c < 3; ++c) {
      ring.innerCentres.push_back(f.At(m.circles[c].centre, 0));
      ring.innerRadii.push_back(m.circles[c].radius * k);
    }
    ring.upperHalf = true;
    // Overlaid steps get a much thinner fill, so that the regions beneath still show through.
    ring.fill = several ? Colour{ink.r, ink.g, ink.b, 0.12} : Colour{0.55, 0.7, 0.9, 0.35};
    scene.Add(ring);
    const Stroke circleInk{ink, 1.8, {}};
    for (const MohrCircle& c : m.circles) {
      ArcShape a;
      a.centre = f.At(c.centre, 0);
      a.radius = c.radius * k;
      a.a0 = 0;
      a.a1 = kPi;
      a.stroke = circleInk;
      scene.Add(a);
    }
    // Principal stresses on the axis, named for the first step only.
    const double values[3] = {m.S1, m.S2, m.S3};
    for (int p = 0; p < 3; ++p) {
      ArcShape dot;
      dot.centre = f.At(values[p], 0);
      dot.radius = 3;
      dot.fill = ink;
      scene.Add(dot);
    }
    // With one step the principal stresses stand in the line under the title; with several, each
    // legend row has to carry its own.
    legend.push_back({several
                          ? "Mohr circles, " + stepName(i) + ": S1 = " + ValueLabel(m.S1) + u +
                                ", S2 = " + ValueLabel(m.S2) + u + ", S3 = " + ValueLabel(m.S3) + u
                          : "Mohr circles (S1, S2, S3)",
                      circleInk,
                      false,
                      {}});
  }
  {
    const char* names[3] = {"S1", "S2", "S3"};
    const double values[3] = {first.S1, first.S2, first.S3};
    // S1 to the right of its point and S3 to the left, clear of the circles; S2 above.
    const HAlign align[3] = {HAlign::Left, HAlign::Centre, HAlign::Right};
    const double dx[3] = {6, 0, -6}, dy[3] = {-4, -8, -4};
    for (int i = 0; i < 3; ++i) {
      const Point p = f.At(values[i], 0);
      scene.Text({p.x + dx[i], p.y + dy[i]}, names[i], 12, align[i], VAlign::Bottom, 0, true);
    }
  }

  // Coulomb envelope from its start to the right edge, and the tension cut-off.
  const Colour red{0.78, 0.1, 0.1, 1};
  const MohrData& m = first;
  {
    // The envelope can leave the frame at the top before it reaches the right edge, so it is
    // clipped in data units before it is mapped to the page.
    double ax = m.envelopeStart, ay = m.cohesion + m.mu * m.envelopeStart;
    double bx = f.x1, by = m.cohesion + m.mu * f.x1;
    if (ClipSegment(&ax, &ay, &bx, &by, f.x0, f.x1, f.y0, f.y1))
      scene.Line(f.At(ax, ay), f.At(bx, by), {red, 2.0, {}});
    const double cutTop = m.cohesion + m.mu * (-m.tension);
    // The same strength test as HasCutOff, plus one that -T lies in view. The line ends at the
    // envelope or the top of the frame, whichever is lower.
    if (cutTop > 0 && -m.tension >= f.x0) {
      double top = std::min(cutTop, f.y1);
      scene.Line(f.At(-m.tension, 0), f.At(-m.tension, top), {red, 2.0, {6, 4}});
    }
  }
  legend.push_back({"Coulomb envelope \xCF\x84 = c + \xCE\xBC\xCF\x83n, \xCF\x86 = " +
                        Deg(labels.friction) + " (\xCE\xBC = tan \xCF\x86 = " + ValueLabel(m.mu) +
                        "), c = " + ValueLabel(m.cohesion) + u,
                    {red, 2.0, {}},
                    false,
                    {}});
  if (HasCutOff(m))
    legend.push_back(
        {"Tension cut-off T = " + ValueLabel(m.tension) + u, {red, 2.0, {6, 4}}, false, {}});

  // Effective circles, dashed, and the critical pore-pressure change of the plane as the
  // horizontal distance from its effective point to the envelope (alpha dPc on this axis).
  for (size_t i = 0; i < steps.size(); ++i) {
    const MohrData& s = steps[i];
    if (!s.effective) continue;
    const Colour green = several ? kStepInk[i % 6] : Colour{0.05, 0.5, 0.25, 1};
    const std::string which = several ? " (" + stepName(i) + ")" : "";
    const Stroke effectiveInk{green, 1.8, {7, 4}};
    for (const MohrCircle& c : s.effectiveCircles) {
      ArcShape a;
      a.centre = f.At(c.centre, 0);
      a.radius = c.radius * k;
      a.a0 = 0;
      a.a1 = kPi;
      a.stroke = effectiveInk;
      scene.Add(a);
    }
    // A dash stands for a change that has no result.
    const std::string opt = IsMarkerOrInvalid(s.dPcOpt) ? "\xE2\x80\x93" : ValueLabel(s.dPcOpt) + u;
    legend.push_back({"Effective circles" + which + ", P = " + ValueLabel(s.porePressure) + u +
                          ", \xCE\xB1 = " + ValueLabel(s.biot) + "; \xCE\x94Pc,opt = " + opt,
                      effectiveInk,
                      false,
                      {}});
    if (!(s.plane && std::isfinite(s.snEff) && std::isfinite(s.tau))) continue;
    const Point p = f.At(s.snEff, s.tau);
    ArcShape dot;
    dot.centre = p;
    dot.radius = 5;
    dot.fill = green;
    dot.stroke = {{0, 0, 0, 1}, 1.0, {}};
    scene.Add(dot);
    std::string text;
    if (!IsMarkerOrInvalid(s.dPc) && s.mu > 0) {
      // The envelope at the plane's shear stress, where the plane fails.
      const double onEnvelope = (s.tau - s.cohesion) / s.mu;
      const Point q = f.At(onEnvelope, s.tau);
      const Stroke arrow{green, 2.2, {}};
      scene.Line(p, q, arrow);
      // The two barbs run back from the tip towards the plane's point, so their side depends on
      // where the envelope lies.
      const double dir = q.x < p.x ? 1 : -1;  // the head points at the envelope
      scene.Line(q, {q.x + 8 * dir, q.y - 4}, arrow);
      scene.Line(q, {q.x + 8 * dir, q.y + 4}, arrow);
      text = "\xCE\x94Pc = " + ValueLabel(s.dPc) + u;
      if (s.biot != 1) text += " (\xCE\xB1\xCE\x94Pc on this axis)";
      scene.Text({(p.x + q.x) / 2, p.y - 6}, text, 12, HAlign::Centre, VAlign::Bottom, 0, true);
    } else {
      text = "\xCE\x94Pc = \xE2\x80\x93 (tension cut-off)";
    }
    legend.push_back(
        {"effective plane" + which + ": \xCF\x83n' = " + ValueLabel(s.snEff) + u + ", " + text,
         {{0, 0, 0, 1}, 1.0, {}},
         true,
         green});
  }

  // A dip needs two digits, so the leading one is dropped: strike 30 and dip 45 read 030/45.
  const std::string plane =
      "plane " + ThreeDigits(labels.strike) + "/" + ThreeDigits(labels.dip).substr(1);
  bool anyPlane = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    const MohrData& s = steps[i];
    if (!s.plane) continue;
    anyPlane = true;
    const Colour fill = kPlaneFill[i % 6];
    const Point p = f.At(s.sn, s.tau);
    ArcShape dot;
    dot.centre = p;
    dot.radius = 6;
    dot.fill = fill;
    dot.stroke = {{0, 0, 0, 1}, 1.2, {}};
    scene.Add(dot);
    // The steps share one plane, so its name is written once, beside the first point.
    if (i == 0) scene.Text({p.x + 9, p.y - 9}, plane, 12, HAlign::Left, VAlign::Bottom, 0, true);
    auto value = [](double v) { return IsMarkerOrInvalid(v) ? "\xE2\x80\x93" : ValueLabel(v); };
    legend.push_back({plane + (several ? " (" + stepName(i) + ")" : "") + ": \xCF\x83n = " +
                          ValueLabel(s.sn) + u + ", \xCF\x84 = " + ValueLabel(s.tau) + u +
                          ", CFS = " + value(s.CFS) + (IsMarkerOrInvalid(s.CFS) ? "" : u) +
                          ", ST = " + value(s.ST) + ", DT = " + ValueLabel(s.DT),
                      {{0, 0, 0, 1}, 1.2, {}},
                      true,
                      fill});
  }
  // One row of formulas explains the values of the plane rows. Its stroke is transparent with no
  // width, so no sample shows beside it.
  if (anyPlane)
    legend.push_back(
        {"CFS = \xCF\x84 \xE2\x88\x92 \xCE\xBC\xCF\x83n \xE2\x88\x92 c, ST = (\xCF\x84 "
         "\xE2\x88\x92 c) / (\xCE\xBC\xCF\x83n), DT = (S1 \xE2\x88\x92 \xCF\x83n) / "
         "(S1 \xE2\x88\x92 S3)",
         {{0, 0, 0, 0}, 0, {}},
         false,
         {}});
  // The gap of 46 clears the axis title, which AddFrame puts 28 below the frame.
  AddLegend(&scene, f.left, f.bottom + 46, legend);

  scene.Text({f.left, 28}, labels.title, 16, HAlign::Left, VAlign::Baseline, 0, true);
  scene.Text({f.left, 50},
             several ? std::string("compression positive")
                     : "S1 = " + ValueLabel(m.S1) + u + ", S2 = " + ValueLabel(m.S2) + u +
                           ", S3 = " + ValueLabel(m.S3) + u + " (compression positive)",
             12);
  return scene;
}

}  // namespace minihost::plot
