#include "minihost/plot/mohr.h"

#include <algorithm>
#include <cmath>

#include "common/pore_pressure_kernels.h"
#include "common/stress_kernels.h"
#include "minihost/plot/layout.h"

namespace minihost::plot {

MohrData ComputeMohr(const double c[6], const MohrOptions& o) {
  MohrData m;
  StressAttributes a;
  stress_attributes(c, o.scale, o.frame.rot, o.frame.rot_t, a);
  m.S1 = a.S1;
  m.S2 = a.S2;
  m.S3 = a.S3;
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
  if (m.mu > 0) m.envelopeStart = std::max(-o.tension, -o.cohesion / m.mu);
  if (o.plane) {
    PlaneFrame frame;
    plane_frame(o.strike, o.dip, o.frame.rot, frame);
    const PlaneStress p = plane_stress(c, o.scale, frame);
    const Tendencies t = slip_dilation_tendency(c, o.scale, frame, m.mu, o.cohesion);
    m.plane = true;
    m.sn = p.sn;
    m.tau = std::sqrt(p.ts * p.ts + p.td * p.td);
    m.ST = t.ST;
    m.DT = t.DT;
  }
  if (o.effective) {
    m.effective = true;
    m.porePressure = o.porePressure;
    m.biot = o.biot;
    m.offset = effective_offset(o.porePressure, o.biot, false);
    for (int k = 0; k < 3; ++k)
      m.effectiveCircles[k] = {effective_stress(m.circles[k].centre, m.offset),
                               m.circles[k].radius};
    const double phi = kPi * o.friction / 180.0;
    m.dPcOpt = optimal_critical_pressure_change(effective_stress(m.S1, m.offset),
                                                effective_stress(m.S3, m.offset), o.cohesion,
                                                std::cos(phi), std::sin(phi), o.tension, o.biot);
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

std::string ThreeDigits(double angle) {
  const int a = static_cast<int>(std::lround(std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0)));
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", a % 360);
  return buf;
}

}  // namespace

Scene MohrScene(const MohrData& m, const MohrLabels& labels, int width, int height) {
  Scene scene;
  scene.width = width;
  scene.height = height;
  const std::string unit = labels.unit.empty() ? "" : " (" + labels.unit + ")";
  const std::string u = labels.unit.empty() ? "" : " " + labels.unit;

  // Data box: the origin, the circles, the start of the envelope and the plane point.
  double x0 = std::min({0.0, m.S3, m.envelopeStart});
  if (m.effective) x0 = std::min(x0, m.S3 - m.offset);
  double x1 = std::max({0.0, m.S1});
  double yTop = std::max(m.circles[0].radius, 1e-12);
  if (m.plane && std::isfinite(m.tau)) {
    x0 = std::min(x0, m.sn);
    x1 = std::max(x1, m.sn);
    yTop = std::max(yTop, m.tau);
    if (m.effective && std::isfinite(m.snEff)) x0 = std::min(x0, m.snEff);
  }
  // A state with (nearly) no differential stress still gets a readable range: a tenth of its
  // magnitude, or one unit when everything is zero.
  double floor = 0.1 * std::max({std::fabs(m.S1), std::fabs(m.S3), m.cohesion, m.tension});
  if (!(floor > 0)) floor = 1;
  yTop = std::max(yTop, floor / 4);
  const double spanX = std::max({x1 - x0, 2 * yTop, floor});
  x0 -= 0.06 * spanX;
  x1 += 0.06 * spanX;
  yTop *= 1.25;

  // Plot area and one scale for both axes, so that the circles are round: the axis with room
  // to spare gets a longer range.
  PlotFrame f;
  f.left = 86;
  f.right = width - 28;
  f.top = 78;
  f.bottom = height - 64;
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

  // The region of all planes: inside the big circle, outside the two small ones.
  RingShape ring;
  ring.outerCentre = f.At(m.circles[0].centre, 0);
  ring.outerRadius = m.circles[0].radius * k;
  for (int i = 1; i < 3; ++i) {
    ring.innerCentres.push_back(f.At(m.circles[i].centre, 0));
    ring.innerRadii.push_back(m.circles[i].radius * k);
  }
  ring.upperHalf = true;
  ring.fill = {0.55, 0.7, 0.9, 0.35};
  scene.Add(ring);
  const Stroke circleInk{{0.1, 0.2, 0.45, 1}, 1.8, {}};
  for (const MohrCircle& c : m.circles) {
    ArcShape a;
    a.centre = f.At(c.centre, 0);
    a.radius = c.radius * k;
    a.a0 = 0;
    a.a1 = kPi;
    a.stroke = circleInk;
    scene.Add(a);
  }
  // Principal stresses on the axis.
  const char* names[3] = {"S1", "S2", "S3"};
  const double values[3] = {m.S1, m.S2, m.S3};
  // S1 to the right of its point and S3 to the left, clear of the circles; S2 above.
  const HAlign align[3] = {HAlign::Left, HAlign::Centre, HAlign::Right};
  const double dx[3] = {6, 0, -6}, dy[3] = {-4, -8, -4};
  for (int i = 0; i < 3; ++i) {
    const Point p = f.At(values[i], 0);
    ArcShape dot;
    dot.centre = p;
    dot.radius = 3;
    dot.fill = circleInk.colour;
    scene.Add(dot);
    scene.Text({p.x + dx[i], p.y + dy[i]}, names[i], 12, align[i], VAlign::Bottom, 0, true);
  }

  // Coulomb envelope from its start to the right edge, and the tension cut-off.
  const Colour red{0.78, 0.1, 0.1, 1};
  {
    double ax = m.envelopeStart, ay = m.cohesion + m.mu * m.envelopeStart;
    double bx = f.x1, by = m.cohesion + m.mu * f.x1;
    if (ClipSegment(&ax, &ay, &bx, &by, f.x0, f.x1, f.y0, f.y1))
      scene.Line(f.At(ax, ay), f.At(bx, by), {red, 2.0, {}});
    const double cutTop = m.cohesion + m.mu * (-m.tension);
    if (cutTop > 0 && -m.tension >= f.x0) {
      double top = std::min(cutTop, f.y1);
      scene.Line(f.At(-m.tension, 0), f.At(-m.tension, top), {red, 2.0, {6, 4}});
    }
  }
  std::vector<LegendEntry> legend;
  legend.push_back({"Mohr circles (S1, S2, S3)", circleInk, false, {}});
  legend.push_back({"Coulomb envelope \xCF\x86 = " + Deg(labels.friction) +
                        ", c = " + ValueLabel(m.cohesion) + u,
                    {red, 2.0, {}},
                    false,
                    {}});
  if (m.cohesion + m.mu * (-m.tension) > 0)
    legend.push_back(
        {"Tension cut-off T = " + ValueLabel(m.tension) + u, {red, 2.0, {6, 4}}, false, {}});

  // Effective circles, dashed, and the critical pore-pressure change of the plane as the
  // horizontal distance from its effective point to the envelope (alpha dPc on this axis).
  const Colour green{0.05, 0.5, 0.25, 1};
  if (m.effective) {
    const Stroke effectiveInk{green, 1.8, {7, 4}};
    for (const MohrCircle& c : m.effectiveCircles) {
      ArcShape a;
      a.centre = f.At(c.centre, 0);
      a.radius = c.radius * k;
      a.a0 = 0;
      a.a1 = kPi;
      a.stroke = effectiveInk;
      scene.Add(a);
    }
    const std::string opt = IsMarkerOrInvalid(m.dPcOpt) ? "\xE2\x80\x93" : ValueLabel(m.dPcOpt) + u;
    legend.push_back({"Effective circles, P = " + ValueLabel(m.porePressure) + u +
                          ", \xCE\xB1 = " + ValueLabel(m.biot) + "; \xCE\x94Pc,opt = " + opt,
                      effectiveInk,
                      false,
                      {}});
  }
  if (m.plane && m.effective && std::isfinite(m.snEff) && std::isfinite(m.tau)) {
    const Point p = f.At(m.snEff, m.tau);
    ArcShape dot;
    dot.centre = p;
    dot.radius = 5;
    dot.fill = green;
    dot.stroke = {{0, 0, 0, 1}, 1.0, {}};
    scene.Add(dot);
    std::string text;
    if (!IsMarkerOrInvalid(m.dPc) && m.mu > 0) {
      // The envelope at the plane's shear stress, where the plane fails.
      const double onEnvelope = (m.tau - m.cohesion) / m.mu;
      const Point q = f.At(onEnvelope, m.tau);
      const Stroke arrow{green, 2.2, {}};
      scene.Line(p, q, arrow);
      const double dir = q.x < p.x ? 1 : -1;  // the head points at the envelope
      scene.Line(q, {q.x + 8 * dir, q.y - 4}, arrow);
      scene.Line(q, {q.x + 8 * dir, q.y + 4}, arrow);
      text = "\xCE\x94Pc = " + ValueLabel(m.dPc) + u;
      if (m.biot != 1) text += " (\xCE\xB1\xCE\x94Pc on this axis)";
      scene.Text({(p.x + q.x) / 2, p.y - 6}, text, 12, HAlign::Centre, VAlign::Bottom, 0, true);
    } else {
      text = "\xCE\x94Pc = \xE2\x80\x93 (tension cut-off)";
    }
    legend.push_back({"effective plane: \xCF\x83n' = " + ValueLabel(m.snEff) + u + ", " + text,
                      {{0, 0, 0, 1}, 1.0, {}},
                      true,
                      green});
  }

  if (m.plane) {
    const Colour orange{0.95, 0.55, 0.05, 1};
    const Point p = f.At(m.sn, m.tau);
    ArcShape dot;
    dot.centre = p;
    dot.radius = 6;
    dot.fill = orange;
    dot.stroke = {{0, 0, 0, 1}, 1.2, {}};
    scene.Add(dot);
    const std::string plane =
        "plane " + ThreeDigits(labels.strike) + "/" + ThreeDigits(labels.dip).substr(1);
    scene.Text({p.x + 9, p.y - 9}, plane, 12, HAlign::Left, VAlign::Bottom, 0, true);
    std::string st = IsMarkerOrInvalid(m.ST) ? "\xE2\x80\x93" : ValueLabel(m.ST);
    legend.push_back({plane + ": \xCF\x83n = " + ValueLabel(m.sn) + ", \xCF\x84 = " +
                          ValueLabel(m.tau) + u + ", ST = " + st + ", DT = " + ValueLabel(m.DT),
                      {{0, 0, 0, 1}, 1.2, {}},
                      true,
                      orange});
  }
  AddLegend(&scene, f.left + 10, f.top + 10, legend);

  scene.Text({f.left, 28}, labels.title, 16, HAlign::Left, VAlign::Baseline, 0, true);
  scene.Text({f.left, 50},
             "S1 = " + ValueLabel(m.S1) + ", S2 = " + ValueLabel(m.S2) +
                 ", S3 = " + ValueLabel(m.S3) + u + " (compression positive)",
             12);
  return scene;
}

}  // namespace minihost::plot
