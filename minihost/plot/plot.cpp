/*
 * Carries a request for a picture from the command line to a finished file. RunPlot finds the
 * kind, ParsePlotArgs fills and checks a PlotRequest, the supplied reader loads the data, and
 * WritePlot builds the scene, renders it and replaces the target file. BuildPlotScene is the hub:
 * it looks up the zone, calls the compute function of the kind and hands the result, with its
 * labels, to the matching scene function. RenderPlotSvg shares it for callers that want the SVG
 * text instead of a file. Failures travel back as false or an empty string, with the reason in
 * *error.
 */
#include "minihost/plot/plot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernels/numerics.h"
#include "kernels/result_catalogue.h"
#include "minihost/plot/layout.h"
#include "minihost/plot/mohr.h"
#include "minihost/plot/plot_data.h"
#include "minihost/plot/profile.h"
#include "minihost/plot/render.h"
#include "minihost/plot/section_map.h"
#include "minihost/plot/slip_curves.h"
#include "minihost/plot/stereonet.h"

namespace minihost::plot {

// These names are what the command line accepts, since PlotKindOf compares against them, and they
// also appear in the error messages.
const char* PlotKindName(PlotKind kind) {
  switch (kind) {
    case PlotKind::Mohr:
      return "mohr";
    case PlotKind::Stereonet:
      return "stereonet";
    case PlotKind::Profile:
      return "profile";
    case PlotKind::Map:
      return "map";
    case PlotKind::SlipProbability:
      return "slipprob";
    case PlotKind::DpcDistribution:
      return "dpc-cdf";
  }
  return "?";
}

// Friction starts as a normal spread with mean 30 and deviation 3, while the two factors are fixed
// at 1, the neutral value of a multiplier. Options given on the command line replace single inputs
// of this model.
SlipModel DefaultSlipModel() {
  SlipModel m;
  m.inputs[kInFriction] = {Spread::Normal, 30, 3};
  m.inputs[kInPFactor] = {Spread::Fixed, 1, 0};
  m.inputs[kInStressFactor] = {Spread::Fixed, 1, 0};
  m.pressureIncreases = {1};
  return m;
}

// Leaves *kind untouched when the name is unknown. A new kind has to be added to this list, to
// PlotKindName and to the letters in ParsePlotArgs.
bool PlotKindOf(const std::string& name, PlotKind* kind) {
  for (PlotKind k : {PlotKind::Mohr, PlotKind::Stereonet, PlotKind::Profile, PlotKind::Map,
                     PlotKind::SlipProbability, PlotKind::DpcDistribution}) {
    if (name == PlotKindName(k)) {
      *kind = k;
      return true;
    }
  }
  return false;
}

namespace {

// Has to be kept in step with the table kOptions in ParsePlotArgs, which decides what is really
// accepted.
const char kPlotUsage[] =
    "usage:\n"
    "  minihost plot mohr --data RESULT --out FILE.svg|FILE.png --zone NAME [--zone NAME ...]\n"
    "      --node N [--friction DEG] [--cohesion C] [--tension T] [--strike S --dip D]\n"
    "      [--pore-pressure P|VARIABLE [--biot A]]\n"
    "  minihost plot stereonet --data RESULT --out FILE --zone NAME --node N\n"
    "      [--friction DEG] [--cohesion C] [--dilation] [--strike S --dip D]\n"
    "  minihost plot profile --data RESULT --out FILE --zone NAME\n"
    "      [--vars A,B,... | --var NAME [--var NAME ...]] (--polyline NAME | --x X --y Y)\n"
    "  minihost plot map --data RESULT --out FILE --zone NAME (--depth Z | --elevation E)\n"
    "      --var NAME [--range MIN,MAX]\n"
    "  minihost plot slipprob|dpc-cdf --data RESULT --out FILE --zone NAME\n"
    "      [--surfaces A,B,...] [--friction D] [--cohesion D] [--pore-factor D]\n"
    "      [--pore-shift D] [--stress-factor D] [--deviatoric] [--azimuth D]\n"
    "      [--strike-change D] [--dip-change D] [--biot B] [--tension T] [--samples N]\n"
    "      [--seed N] [--independent] [--pore-var NAME]\n"
    "      (D: a value, 'uniform LOW HIGH' or 'normal MEAN SD')\n"
    "  options of every kind: [--scale S] [--axes XT,XP,YT,YP] [--width W] [--height H]\n"
    "      [--unit TEXT]\n"
    "  N counts the nodes of the zone from 1; strengths are in the scaled stress unit\n"
    "  (MPa for the default scale -1e-6 on pascal); --depth is the TVD where the data hold it,\n"
    "  else the depth below Z = 0, in metres, positive down; --elevation is metres up.\n"
    "  A repeated --zone overlays the circles of several steps (mohr); a repeated --var names\n"
    "  one variable each, commas included (profile).\n";

// The whole text has to be a number: 12x, an empty text, nan and a value that overflows to
// infinity are refused. *out changes on success alone, so a default survives a failure.
bool ParseNumber(const std::string& option, const std::string& text, double* out,
                 std::string* error) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str() || *end != '\0' || !std::isfinite(v)) {
    *error = option + " expects a number, not '" + text + "'";
    return false;
  }
  *out = v;
  return true;
}

bool ParseWhole(const std::string& option, const std::string& text, int64_t lo, int64_t hi,
                int64_t* out, std::string* error) {
  char* end = nullptr;
  // strtoll reports overflow through errno and returns the largest value, which would pass as a
  // node number whose limit is INT64_MAX. errno is cleared first because a success does not reset
  // it.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || end == text.c_str() || *end != '\0' || errno != 0 || v < lo || v > hi) {
    *error = option + " expects a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi) + ", not '" + text + "'";
    return false;
  }
  *out = v;
  return true;
}

// Splits at commas, trims blanks around the items and keeps empty ones, so that callers can refuse
// them: "A, B,,C" gives A, B, an empty item and C. An empty text gives one empty item.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t at = 0;
  // The equality lets a trailing comma produce a last empty item instead of being dropped without
  // notice.
  while (at <= text.size()) {
    const size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const size_t b = item.find_first_not_of(' '), e = item.find_last_not_of(' ');
    items.push_back(b == std::string::npos ? "" : item.substr(b, e - b + 1));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return items;
}

// A dot before the last slash belongs to a folder, so out.d/picture has no extension. The result
// is in small letters, which makes .PNG and .png the same to the callers.
std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = path.substr(dot + 1);
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127.
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// The unit of scaled stresses for the labels: the usual scales of pascal.
std::string UnitOf(const PlotRequest& r) {
  // A unit given by the user wins over the one derived from the scale.
  if (!r.unit.empty()) return r.unit;
  // The sign of the scale just chooses the sign convention, so -1e-6 and 1e-6 both mean MPa. The
  // comparisons are exact; a scale of another size gets no unit.
  const double s = std::fabs(r.scale);
  if (s == 1e-6) return "MPa";
  if (s == 1e-3) return "kPa";
  if (s == 1) return "Pa";
  return "";
}

// What the values of a variable measure, by the result catalogue, for labels and for the
// axis a profile shares: stresses, ratios (tendencies and unit-vector components alike),
// angles, lengths, or a variable of the model that the catalogue does not hold.
enum class Quantity { Stress, Ratio, Angle, Length, Other };

// Looks the name up in the result catalogue; a name it does not hold is Other, not an error.
Quantity QuantityOf(const std::string& name) {
  const ResultVariable* r = FindResult(name.c_str());
  if (r == nullptr) return Quantity::Other;
  switch (r->unit) {
    case ResultUnit::Stress:
      return Quantity::Stress;
    case ResultUnit::Dimensionless:
    case ResultUnit::UnitVector:
      return Quantity::Ratio;
    case ResultUnit::Degrees:
      return Quantity::Angle;
    case ResultUnit::Length:
      return Quantity::Length;
  }
  return Quantity::Other;
}

// The unit of a variable's values in labels; empty for ratios and unknown ones.
std::string UnitOfVariable(const std::string& name, const std::string& stressUnit) {
  switch (QuantityOf(name)) {
    case Quantity::Stress:
      return stressUnit;
    case Quantity::Angle:
      return "\xC2\xB0";
    case Quantity::Length:
      return "m";
    default:
      return "";
  }
}

// A stress gets its unit in brackets, while a ratio or a variable outside the catalogue keeps its
// bare name.
std::string WithUnit(const std::string& name, const std::string& unit) {
  const std::string u = UnitOfVariable(name, unit);
  return u.empty() ? name : name + " (" + u + ")";
}

std::string ZoneTitle(const DataSet& data, int zone) {
  return "zone '" + data.zones[zone].name + "'";
}

std::string NodeTitle(const DataSet& data, int zone, int64_t node) {
  std::string t = "node " + std::to_string(node);
  // An ID of 0 stands for none and is left out of the title.
  const int64_t id = NodeUserId(data, zone, node);
  if (id != 0) t += " (UserID " + std::to_string(id) + ")";
  return t + ", " + ZoneTitle(data, zone);
}

// Fills in just the sizes that were not given, so a user can set the width and still get the
// default height of the kind. Parsed sizes start at 100, so 0 or less means not given.
void DefaultSize(PlotRequest* r, int w, int h) {
  if (r->width <= 0) r->width = w;
  if (r->height <= 0) r->height = h;
}

}  // namespace

// Works in two passes: the loop stores the options one by one, then the checks after it look at
// what belongs together. Options that are not given leave the defaults in *r. On false *r may be
// partly filled and should not be used. Null dataFile and outFile turn --data and --out off along
// with their checks.
bool ParsePlotArgs(PlotKind kind, const std::vector<std::string>& args, PlotRequest* r,
                   std::string* dataFile, std::string* outFile, std::string* error) {
  r->kind = kind;
  // These flags tell an option that was given from one left at its default; a strike of 0 is a
  // valid value and could not show the difference.
  bool haveStrike = false, haveDip = false, haveX = false, haveY = false, haveDepth = false;
  bool haveNode = false, haveZone = false, haveVars = false, haveElevation = false;
  // Options by the kinds that take them: m(ohr), s(tereonet), p(rofile), (ma)p.
  struct Option {
    const char* name;
    const char* kinds;  // letters M, S, P, A (map), L (slipprob), C (dpc-cdf); "*" for every kind
  };
  static const Option kOptions[] = {{"--data", "*"},
                                    {"--out", "*"},
                                    {"--zone", "*"},
                                    {"--scale", "*"},
                                    {"--axes", "*"},
                                    {"--width", "*"},
                                    {"--height", "*"},
                                    {"--unit", "*"},
                                    {"--node", "MS"},
                                    {"--friction", "MSLC"},
                                    {"--cohesion", "MSLC"},
                                    {"--tension", "MLC"},
                                    {"--pore-pressure", "M"},
                                    {"--strike", "MS"},
                                    {"--dip", "MS"},
                                    {"--dilation", "S"},
                                    {"--vars", "P"},
                                    {"--polyline", "P"},
                                    {"--x", "P"},
                                    {"--y", "P"},
                                    {"--depth", "A"},
                                    {"--var", "AP"},
                                    {"--elevation", "A"},
                                    {"--range", "A"},
                                    {"--surfaces", "LC"},
                                    {"--pore-factor", "LC"},
                                    {"--pore-shift", "LC"},
                                    {"--stress-factor", "LC"},
                                    {"--deviatoric", "LC"},
                                    {"--azimuth", "LC"},
                                    {"--strike-change", "LC"},
                                    {"--dip-change", "LC"},
                                    {"--biot", "MLC"},
                                    {"--samples", "LC"},
                                    {"--seed", "LC"},
                                    {"--independent", "LC"},
                                    {"--pore-var", "LC"}};
  // Options that the slip pictures take as well, with a distribution for the strengths.
  const bool slip = kind == PlotKind::SlipProbability || kind == PlotKind::DpcDistribution;
  // Indexed by the numeric value of the kind, so the letters must stand in the order of the
  // enumeration.
  const char letter = "MSPALC"[static_cast<int>(kind)];
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Option* opt = nullptr;
    for (const Option& o : kOptions)
      if (a == o.name) opt = &o;
    // Without places for them, --data and --out are not options (the page's requests).
    if (opt != nullptr && ((a == "--data" && !dataFile) || (a == "--out" && !outFile)))
      opt = nullptr;
    // A text with a leading dash is reported as an unknown option, anything else as a stray
    // argument.
    if (opt == nullptr) {
      *error =
          a.size() > 1 && a[0] == '-' ? "unknown option " + a : "unexpected argument '" + a + "'";
      return false;
    }
    const bool slipToo = slip && (a == "--friction" || a == "--cohesion" || a == "--tension");
    if (std::string(opt->kinds) != "*" && std::strchr(opt->kinds, letter) == nullptr && !slipToo) {
      *error = a + " does not apply to plot " + PlotKindName(kind);
      return false;
    }
    // Switches take no value, so they are dealt with before the test that one follows and before
    // the index moves on.
    if (a == "--dilation") {
      r->dilation = true;
      continue;
    }
    if (a == "--deviatoric" || a == "--independent") {
      (a == "--deviatoric" ? r->slip.deviatoric : r->slip.independentNodes) = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      *error = a + " needs a value";
      return false;
    }
    // Takes the next argument as it is, even with a leading dash; otherwise negative numbers such
    // as -30 could not be given.
    const std::string v = args[++i];
    bool ok = true;
    int64_t whole = 0;
    // Ties the options that accept a distribution to their places in the slip model. For the other
    // kinds slot stays -1, and --friction and --cohesion are read further down as plain numbers.
    static const std::pair<const char*, int> kSlipInputs[] = {
        {"--friction", kInFriction},          {"--cohesion", kInCohesion},
        {"--pore-factor", kInPFactor},        {"--pore-shift", kInPShift},
        {"--stress-factor", kInStressFactor}, {"--azimuth", kInAzimuth},
        {"--strike-change", kInStrike},       {"--dip-change", kInDip}};
    int slot = -1;
    for (const auto& in : kSlipInputs)
      if (slip && a == in.first) slot = in.second;
    if (slot >= 0) {
      std::string why;
      // A distribution such as normal 30 3 has to arrive as a single argument, since one value is
      // taken for each option.
      if (!parse_uncertain_input(v, r->slip.inputs[slot], &why)) {
        *error = a + ": " + why;
        return false;
      }
    } else if (slip && (a == "--biot" || a == "--tension")) {
      // These go into the slip model and not into r->biot and r->tension, so this branch has to
      // stand before the general one for --biot.
      ok = ParseNumber(a, v, a == "--biot" ? &r->slip.alpha : &r->slip.tension, error);
    } else if (a == "--samples" || a == "--seed") {
      // At least one sample is needed, while 0 is a valid seed.
      ok = ParseWhole(a, v, a == "--samples" ? 1 : 0, a == "--samples" ? 1000000 : UINT32_MAX,
                      &whole, error);
      if (a == "--samples")
        r->slip.samples = whole;
      else
        r->slip.seed = static_cast<uint64_t>(whole);
    } else if (a == "--pore-var") {
      r->poreVar = v;
    } else if (a == "--surfaces") {
      r->surfaces = SplitList(v);
      // An empty name comes from a doubled or trailing comma, as in A,,B, and is refused here,
      // where the text can still be quoted.
      for (const std::string& name : r->surfaces) {
        if (name.empty()) {
          *error = "--surfaces expects names separated by commas, not '" + v + "'";
          return false;
        }
      }
    } else if (a == "--data") {
      *dataFile = v;
    } else if (a == "--out") {
      *outFile = v;
    } else if (a == "--zone") {
      // The first --zone fills r->zone and later ones are appended to moreZones, in the order
      // given. Just the Mohr picture can use more than one.
      if (haveZone && kind != PlotKind::Mohr) {
        *error = std::string("plot ") + PlotKindName(kind) +
                 " takes one --zone (plot mohr overlays several steps)";
        return false;
      }
      (haveZone ? r->moreZones.emplace_back() : r->zone) = v;
      haveZone = true;
    } else if (a == "--unit") {
      r->unit = v;
    } else if (a == "--polyline") {
      r->polyline = v;
    } else if (a == "--var" && kind == PlotKind::Map) {
      r->var = v;
    } else if (a == "--pore-pressure") {
      // Kept as text, because it may be a number or the name of a variable; BuildPlotScene decides
      // once the data are there.
      r->porePressure = v;
    } else if (a == "--biot") {
      ok = ParseNumber(a, v, &r->biot, error);
      if (ok && !(r->biot > 0 && r->biot <= 1)) {
        *error = "--biot expects a coefficient greater than 0 and at most 1, not '" + v + "'";
        return false;
      }
    } else if (a == "--var" || a == "--vars") {
      // --vars splits at commas; --var takes one name as it is, commas included. The first
      // of them replaces the default list, the others add to it.
      if (!haveVars) r->vars.clear();
      haveVars = true;
      const std::vector<std::string> names =
          a == "--var" ? std::vector<std::string>{v} : SplitList(v);
      for (const std::string& name : names) {
        if (name.empty()) {
          *error = a == "--var" ? "--var expects a variable name"
                                : "--vars expects names separated by commas, not '" + v + "'";
          return false;
        }
        r->vars.push_back(name);
      }
    } else if (a == "--range") {
      const std::vector<std::string> items = SplitList(v);
      // The size is tested first, so items[1] is not read from a shorter list. Equal ends are
      // refused as well as swapped ones.
      ok = items.size() == 2 && ParseNumber(a, items[0], &r->range[0], error) &&
           ParseNumber(a, items[1], &r->range[1], error) && r->range[0] < r->range[1];
      // Replaces ParseNumber's message with one that shows the form of the whole option.
      if (!ok) {
        *error = "--range expects MIN,MAX with MIN below MAX, not '" + v + "'";
        return false;
      }
      r->fixedRange = true;
    } else if (a == "--node") {
      // Just the lower limit can be tested here, as the number of nodes is not known before the
      // data are read.
      ok = ParseWhole(a, v, 1, INT64_MAX, &whole, error);
      r->node = whole;
      haveNode = true;
    } else if (a == "--width" || a == "--height") {
      // After a failure whole is still 0 and gets stored, but the test of ok at the end of the
      // loop then stops the parsing.
      ok = ParseWhole(a, v, 100, 8000, &whole, error);
      (a == "--width" ? r->width : r->height) = static_cast<int>(whole);
    } else if (a == "--axes") {
      const std::vector<std::string> items = SplitList(v);
      if (items.size() != 4) {
        *error =
            "--axes expects four angles XT,XP,YT,YP (trend and plunge of X and Y), not '" + v + "'";
        return false;
      }
      for (int k = 0; k < 4 && ok; ++k) ok = ParseNumber(a, items[k], &r->axes[k], error);
      // Axes along one line leave Y undefined: the frame would not be orthonormal and every
      // stress would come out distorted, so they are refused as the commands refuse them.
      const double angles[6] = {r->axes[0], r->axes[1], r->axes[2], r->axes[3], 0.0, 0.0};
      if (ok && axes_parallel(angles)) {
        std::string why = ParallelAxesMessage(angles, "");
        // Puts a small t first because the message continues a line here; the message must not be
        // empty.
        why[0] = 't';
        *error = "--axes: " + why;
        return false;
      }
    } else {
      // Collects the options that hold one plain number. The last alternative catches whatever is
      // left, so a new option of this sort needs its own line, or its value would land in depth.
      // --depth and --elevation share that field, and r->elevation tells them apart later.
      double* into = a == "--scale"      ? &r->scale
                     : a == "--friction" ? &r->friction
                     : a == "--cohesion" ? &r->cohesion
                     : a == "--tension"  ? &r->tension
                     : a == "--strike"   ? &r->strike
                     : a == "--dip"      ? &r->dip
                     : a == "--x"        ? &r->x
                     : a == "--y"        ? &r->y
                                         : &r->depth;  // --depth, --elevation
      ok = ParseNumber(a, v, into, error);
      if (ok && a == "--dip" && !(r->dip >= 0 && r->dip <= 90)) {
        *error = "--dip expects an angle from 0 to 90 degrees, not '" + v + "'";
        return false;
      }
      haveStrike |= a == "--strike";
      haveDip |= a == "--dip";
      haveX |= a == "--x";
      haveY |= a == "--y";
      haveDepth |= a == "--depth";
      haveElevation |= a == "--elevation";
    }
    if (!ok) return false;
  }
  // Passes its first argument through and sets the message when it is false, so each use reads as
  // a condition.
  auto need = [&](bool have, const char* what) {
    if (!have) *error = std::string("plot ") + PlotKindName(kind) + " needs " + what;
    return have;
  };
  // An option given with an empty value counts as missing, too.
  if (dataFile && !need(!dataFile->empty(), "--data RESULT")) return false;
  if (outFile && !need(!outFile->empty(), "--out FILE.svg or FILE.png")) return false;
  if (!need(!r->zone.empty(), "--zone NAME")) return false;
  // The extension picks the renderer in WritePlot, so it is settled here, before a long read of
  // the data.
  if (outFile) {
    const std::string ext = Extension(*outFile);
    if (ext != "svg" && ext != "png") {
      *error = "--out " + *outFile + ": the picture file must end in .svg or .png";
      return false;
    }
  }
  // A factor of 0 would turn the stresses into zeros; a negative one is allowed and flips their
  // sign.
  if (r->scale == 0) {
    *error = "--scale must not be 0";
    return false;
  }
  switch (kind) {
    case PlotKind::Mohr:
    case PlotKind::Stereonet:
      if (!need(haveNode, "--node N")) return false;
      if (haveStrike != haveDip) {
        *error = "--strike and --dip go together";
        return false;
      }
      // Either angle would do here, as the test above has made sure that both or neither were
      // given.
      r->plane = haveStrike;
      // The tangent grows without limit towards 90 degrees, so 90 itself is excluded.
      if (r->friction < 0 || r->friction >= 90) {
        *error = "--friction expects an angle from 0 to below 90 degrees";
        return false;
      }
      if (r->cohesion < 0 || r->tension < 0) {
        *error = "--cohesion and --tension expect values of 0 or more";
        return false;
      }
      break;
    case PlotKind::Profile:
      // The two sides are equal when both ways of placing the profile were given or neither was,
      // and both cases are refused. With just one of --x and --y and no polyline both sides are
      // false, and the message names the missing partner.
      if (!r->polyline.empty() == (haveX && haveY)) {
        *error = (haveX != haveY) ? "--x and --y go together"
                                  : "plot profile needs either --polyline NAME or --x X --y Y";
        return false;
      }
      r->atXY = haveX && haveY;
      break;
    case PlotKind::Map:
      if (haveDepth && haveElevation) {
        *error = "--depth and --elevation exclude each other";
        return false;
      }
      if (!need(haveDepth || haveElevation, "--depth Z or --elevation E")) return false;
      r->elevation = haveElevation;
      if (!need(!r->var.empty(), "--var NAME")) return false;
      break;
    case PlotKind::SlipProbability:
    case PlotKind::DpcDistribution: {
      // Returns the reason as text; an empty text means that the model can be used.
      const std::string fault = check_slip_model(r->slip);
      if (!fault.empty()) {
        *error = fault;
        return false;
      }
      break;
    }
  }
  return true;
}

// Assumes a request that has passed the checks of ParsePlotArgs. *scene is assigned as the last
// step of a kind, so after a failure it still holds what the caller put there.
bool BuildPlotScene(const PlotRequest& request, const DataSet& data, Scene* scene,
                    std::string* error) {
  // A copy, because DefaultSize fills in the width and height while the caller's request is
  // constant.
  PlotRequest r = request;
  int zone = 0;
  if (!FindZone(data, r.zone, &zone, error)) return false;
  const GeoFrame frame = MakeGeoFrame(r.axes[0], r.axes[1], r.axes[2], r.axes[3]);
  // ParsePlotArgs refuses parallel axes earlier; this test catches requests that were filled in
  // some other way.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!std::isfinite(frame.rot[i][j])) {
        *error = "--axes: the X and Y axes are parallel";
        return false;
      }
  const std::string unit = UnitOf(r);
  switch (r.kind) {
    case PlotKind::Mohr: {
      MohrOptions o;
      o.scale = r.scale;
      o.friction = r.friction;
      o.cohesion = r.cohesion;
      o.tension = r.tension;
      o.plane = r.plane;
      o.strike = r.strike;
      o.dip = r.dip;
      o.frame = frame;
      if (!r.porePressure.empty()) {
        // A number, or the node's value of the variable of that name.
        o.effective = true;
        o.biot = r.biot;
        char* end = nullptr;
        // The text counts as a number if strtod uses all of it: 12.5 is a pressure, while 12 MPa
        // is looked up as a variable. A variable whose name is itself a number cannot be reached
        // this way.
        o.porePressure = std::strtod(r.porePressure.c_str(), &end);
        if (end == r.porePressure.c_str() || *end != '\0') {
          Field pp;
          if (!FindField(data, zone, r.porePressure, &pp, error)) return false;
          // Values at cell centres have no entry for a node number, so they cannot be read at the
          // chosen node.
          if (pp.cellCentred) {
            *error = "variable '" + r.porePressure +
                     "' is cell-centred; --pore-pressure needs a node-located variable";
            return false;
          }
          o.porePressure = (*pp.values)[r.node - 1];
        }
      }
      MohrLabels labels;
      std::vector<MohrData> steps;
      std::string zones;
      // Round 0 is the zone found above and later rounds take moreZones[i - 1]. Steps and names
      // are added together, so labels.steps[i] belongs to steps[i].
      for (size_t i = 0; i <= r.moreZones.size(); ++i) {
        int z = zone;
        if (i > 0 && !FindZone(data, r.moreZones[i - 1], &z, error)) return false;
        double c[6];
        if (!NodeStress(data, z, r.node, c, error)) return false;
        steps.push_back(ComputeMohr(c, o));
        labels.steps.push_back(data.zones[z].name);
        zones += (i ? ", '" : "'") + data.zones[z].name + "'";
      }
      labels.title = "Mohr circles, " +
                     (r.moreZones.empty() ? NodeTitle(data, zone, r.node)
                                          : "node " + std::to_string(r.node) + ", zones " + zones);
      labels.unit = unit;
      labels.strike = r.strike;
      labels.dip = r.dip;
      labels.friction = r.friction;
      // The height grows with the legend, so the steps have to be computed first: 7 rows give 440
      // + 14 + 126 = 580. The 14 and 18 are the figures of AddLegend.
      DefaultSize(&r, 900, 440 + 14 + 18 * MohrLegendRows(steps));
      *scene = MohrScene(steps, labels, r.width, r.height);
      return true;
    }
    case PlotKind::Stereonet: {
      double c[6];
      if (!NodeStress(data, zone, r.node, c, error)) return false;
      StereonetOptions o;
      o.scale = r.scale;
      o.friction = r.friction;
      o.cohesion = r.cohesion;
      o.frame = frame;
      o.dilation = r.dilation;
      o.plane = r.plane;
      o.strike = r.strike;
      o.dip = r.dip;
      StereonetLabels labels;
      labels.title = "Slip tendency" + std::string(r.dilation ? " and dilation tendency" : "") +
                     ", " + NodeTitle(data, zone, r.node);
      labels.unit = unit;
      labels.friction = r.friction;
      labels.cohesion = r.cohesion;
      // The second net, of dilation tendency, needs the wider picture.
      DefaultSize(&r, r.dilation ? 1300 : 760, 660);
      *scene = StereonetScene(ComputeStereonet(c, o), labels, r.width, r.height);
      return true;
    }
    case PlotKind::Profile: {
      // A name with commas given to --vars comes apart at them: say how to give it whole.
      for (size_t i = 0; i < r.vars.size(); ++i) {
        // Names found in the data are fine. For a missing one the following names are joined to it
        // one at a time, and the hint appears if a joined name exists.
        if (data.FindVar(r.vars[i]) >= 0) continue;
        std::string joined = r.vars[i];
        for (size_t j = i + 1; j < r.vars.size(); ++j) {
          // Joined with a comma and a blank, because SplitList has trimmed the blanks: a variable
          // "X, Y" given to --vars arrives as X and Y and is found again as "X, Y".
          joined += ", " + r.vars[j];
          if (data.FindVar(joined) < 0) continue;
          *error = "variable '" + r.vars[i] + "' is not in the data; --vars splits names at " +
                   "commas, so give '" + joined + "' with --var";
          return false;
        }
      }
      ProfileData p;
      if (r.atXY) {
        if (!ProfileAtXY(data, zone, r.x, r.y, r.vars, frame, &p, error)) return false;
      } else {
        // The polyline's zone on this step is named "POLYLINE ZONE"; a full zone name is taken
        // as it is.
        int line = 0;
        std::string ignored;
        // The message of the first attempt is thrown away, since its failure is normal when a full
        // zone name was given; the second one reports.
        if (!FindZone(data, r.polyline + " " + r.zone, &line, &ignored) &&
            !FindZone(data, r.polyline, &line, error)) {
          *error = "no zone of polyline '" + r.polyline + "' on '" + r.zone + "': " + *error;
          return false;
        }
        if (!ProfileOfZone(data, line, r.vars, frame, &p, error)) return false;
        p.where = "polyline '" + r.polyline + "', zone '" + data.zones[line].name + "'";
      }
      // The series share a value axis when they measure one kind of quantity; a second kind
      // (a ratio beside stresses, say) gets an axis of its own below, a third is refused.
      // Variables the catalogue does not know go with the first axis.
      Quantity kinds[2] = {Quantity::Other, Quantity::Other};
      // These point into p.series, which must not grow or shrink while they are in use.
      const ProfileSeries* firstOf[2] = {nullptr, nullptr};
      for (ProfileSeries& s : p.series) {
        const Quantity q = QuantityOf(s.name);
        if (q == Quantity::Other) continue;
        // Moves past axes taken by another kind and stops at the one with the same kind or at the
        // first free one. Stress, ratio, stress gives axes 0, 1, 0; an angle after that reaches 2
        // and is refused.
        int axis = 0;
        while (axis < 2 && firstOf[axis] && kinds[axis] != q) ++axis;
        if (axis == 2) {
          auto what = [&](const std::string& n) {
            const std::string u = UnitOfVariable(n, unit);
            const Quantity k = QuantityOf(n);
            return "'" + n + "' (" +
                   (k == Quantity::Stress   ? "a stress in " + (u.empty() ? "the scaled unit" : u)
                    : k == Quantity::Angle  ? std::string("an angle in degrees")
                    : k == Quantity::Length ? std::string("a length in m")
                                            : std::string("no unit")) +
                   ")";
          };
          *error = "variables " + what(firstOf[0]->name) + ", " + what(firstOf[1]->name) + " and " +
                   what(s.name) + " measure three kinds of quantity; a profile has two value axes";
          return false;
        }
        // The first series on an axis fixes its kind and serves as the example in the message
        // above.
        if (!firstOf[axis]) firstOf[axis] = &s, kinds[axis] = q;
        s.axis = axis;
      }
      auto axisTitle = [&](int axis) {
        size_t count = 0;
        const ProfileSeries* only = nullptr;
        for (const ProfileSeries& s : p.series)
          if (s.axis == axis) ++count, only = &s;
        // A lone series names the axis itself, with its unit; several share the name of their
        // kind.
        if (count == 1) return WithUnit(only->name, unit);
        // The texts are wrapped in std::string because a lambda without a stated return type needs
        // the same type from each return.
        switch (kinds[axis]) {
          case Quantity::Stress:
            return "Stress" + (unit.empty() ? std::string() : " (" + unit + ")");
          case Quantity::Angle:
            return std::string("Angle (\xC2\xB0)");
          case Quantity::Length:
            return std::string("Length (m)");
          case Quantity::Ratio:
            return std::string("Ratio (no unit)");
          default:
            return std::string("Value");
        }
      };
      ProfileLabels labels;
      labels.title = "Depth profile, " + ZoneTitle(data, zone);
      // A variable the catalogue does not know shares the first axis: no common title then.
      bool otherOnFirst = false;
      for (const ProfileSeries& s : p.series)
        otherOnFirst = otherOnFirst || QuantityOf(s.name) == Quantity::Other;
      // A single series outside the catalogue still gets its own name, through the count of 1 in
      // axisTitle.
      labels.valueTitle = otherOnFirst && p.series.size() > 1 ? "Value" : axisTitle(0);
      labels.secondTitle = axisTitle(1);
      DefaultSize(&r, 640, 820);
      *scene = ProfileScene(p, labels, r.width, r.height);
      return true;
    }
    case PlotKind::Map: {
      SectionRaster s;
      if (!ComputeSection(data, zone, r.depth, r.var, frame, 360, &s, error,
                          r.elevation ? SectionLevel::Elevation : SectionLevel::Depth))
        return false;
      // Titles use the name as the data hold it. The index is used without a test, which relies on
      // ComputeSection having failed for a variable that does not exist.
      const std::string name = data.varNames[data.FindVar(r.var)];
      MapLabels labels;
      labels.title = name + " at " + s.levelTitle + ", " + ZoneTitle(data, zone);
      labels.barTitle = WithUnit(name, unit);
      labels.unit = UnitOfVariable(name, unit);
      labels.diverging = IsDifferenceVariable(name);
      labels.fixedRange = r.fixedRange;
      labels.range[0] = r.range[0];
      labels.range[1] = r.range[1];
      DefaultSize(&r, 900, 700);
      *scene = MapScene(s, labels, r.width, r.height);
      return true;
    }
    case PlotKind::SlipProbability:
    case PlotKind::DpcDistribution: {
      // Both kinds rest on the same curves and differ in the title and in the scene function at
      // the end.
      SlipCurves curves;
      if (!ComputeSlipCurves(data, r.zone, r.surfaces, r.slip, r.poreVar, frame, r.scale, &curves,
                             error))
        return false;
      SlipCurveLabels labels;
      labels.unit = unit;
      labels.inputs = SlipInputLines(r.slip, r.poreVar, unit);
      labels.title = std::string(r.kind == PlotKind::SlipProbability
                                     ? "Probability of slip against the pore-pressure increase"
                                     : "Distribution of the critical pore-pressure change") +
                     ", " + ZoneTitle(data, zone);
      DefaultSize(&r, 960, 680);
      *scene = r.kind == PlotKind::SlipProbability
                   ? SlipCurveScene(curves, labels, r.width, r.height)
                   : DpcDistributionScene(curves, labels, r.width, r.height);
      return true;
    }
  }
  *error = "unknown kind of picture";
  return false;
}

// Draws in memory and touches no file. An empty result means failure, with the reason in *error.
std::string RenderPlotSvg(const PlotRequest& request, const DataSet& data, std::string* error) {
  Scene scene;
  std::string svg;
  if (!BuildPlotScene(request, data, &scene, error) || !RenderSvg(scene, &svg, error)) return "";
  return svg;
}

// The picture is complete in memory before a file is opened, so a request that cannot be drawn
// leaves an existing picture as it was.
bool WritePlot(const PlotRequest& request, const DataSet& data, const std::string& path,
               std::string* error) {
  Scene scene;
  if (!BuildPlotScene(request, data, &scene, error)) return false;
  std::string bytes;
  const bool png = Extension(path) == "png";
  if (!(png ? RenderPng(scene, &bytes, error) : RenderSvg(scene, &bytes, error))) return false;
  // A temporary file in the target folder, renamed when complete.
  std::string tmp = path + ".XXXXXX";
  // mkstemp writes the name it has chosen over the X characters, so it needs a buffer that can be
  // changed and ends in a null. Beside the target the file is on the same file system, which
  // rename requires.
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    *error = path + ": cannot write the picture: " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  // write may accept fewer bytes than offered, so the loop goes on from where it stopped: after
  // 4096 of 10000 bytes, 5904 are left.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      // A signal that arrives before anything was written is no failure, and the same bytes are
      // offered again.
      if (n < 0 && errno == EINTR) continue;
      *error = path + ": cannot write the picture: " + std::strerror(errno);
      // The message is built before these two calls, as they could overwrite errno.
      close(fd);
      unlink(name.data());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // mkstemp creates the file for its owner alone; this gives it the usual rights, so that others
  // can read the picture.
  fchmod(fd, 0644);
  // Some file systems report a failed write as late as close, so the rename happens just after a
  // clean close. On either failure the temporary file is removed and the old picture stays.
  if (close(fd) != 0 || std::rename(name.data(), path.c_str()) != 0) {
    *error = path + ": cannot write the picture: " + std::strerror(errno);
    unlink(name.data());
    return false;
  }
  return true;
}

// Returns 0 for a written picture or for help, and 2 for a failure of any stage. The reader is
// passed in, so this code does not depend on how a result file is loaded.
int RunPlot(const std::vector<std::string>& args, const DataReader& read) {
  auto fail = [](const std::string& message) {
    std::fprintf(stderr, "minihost: plot: %s\n", message.c_str());
    return 2;
  };
  // Help is asked for before the kind or among the options of one (not as an option's value).
  bool help = false;
  for (size_t i = 0; i < args.size() && !help; ++i) {
    // args[0] is the kind and args[1] at the earliest an option, so a value cannot come before
    // index 2. This lets --unit --help use the text as a value.
    const bool isValue = i > 1 && args[i - 1].rfind("--", 0) == 0 && args[i - 1] != "--dilation";
    help = (args[i] == "--help" || args[i] == "-h") && !isValue;
  }
  // Help that was asked for goes to standard output with status 0; a call without arguments gets
  // the same text as an error.
  if (args.empty() || help) {
    std::fprintf(args.empty() ? stderr : stdout, "%s", kPlotUsage);
    return args.empty() ? 2 : 0;
  }
  // args[0] exists from here on, because an empty list has already returned.
  PlotKind kind;
  if (!PlotKindOf(args[0], &kind))
    return fail("unknown kind of picture '" + args[0] +
                "' (mohr, stereonet, profile, map, slipprob, dpc-cdf)");
  PlotRequest request;
  std::string dataFile, outFile, error;
  // The kind is cut off the front, so the parser sees options alone.
  if (!ParsePlotArgs(kind, std::vector<std::string>(args.begin() + 1, args.end()), &request,
                     &dataFile, &outFile, &error))
    return fail(error);
  // The steady clock does not jump when the system time is set, so the differences are true
  // durations.
  const auto start = std::chrono::steady_clock::now();
  DataSet data;
  if (!read(dataFile, &data, &error)) return fail(error);
  const auto drawn = std::chrono::steady_clock::now();
  if (!WritePlot(request, data, outFile, &error)) return fail(error);
  const auto end = std::chrono::steady_clock::now();
  // The report goes to standard error, like the failures, which leaves standard output unused by a
  // normal run.
  std::fprintf(stderr, "%s written (data read in %.2f s, picture in %.2f s)\n", outFile.c_str(),
               std::chrono::duration<double>(drawn - start).count(),
               std::chrono::duration<double>(end - drawn).count());
  return 0;
}

}  // namespace minihost::plot
