// The settings store on Linux: the file layout, reading by line position, where the files are
// read and written, and the file choice of the loads.
#include <cmath>
#include <regex>

#include "common/slip_probability_settings.h"
#include "gui/browse_file.h"
#include "gui/settings_store.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/test_support.h"

using minihost::Host;

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Lines 2 to 49 of the file for the initial parameters, written out by hand.
const char* const kInitialBody =
    "\n"
    "\n"
    "[page 1]\n"
    "[toggles]\n"
    "   0    0    0\n"
    "[coordinate system]\n"
    "  9.00000000e+01   0.00000000e+00   0.00000000e+00   0.00000000e+00\n"
    "[stress scaling factor]\n"
    " -1.00000000e-06\n"
    "[plot scaling factor]\n"
    "  1.00000000e+00\n"
    "\n"
    "[page 2]\n"
    "[toggles]\n"
    "   0    0    0    0    0    0    0    0    0\n"
    "\n"
    "[page 3]\n"
    "[friction, cohesion, tensile strength]\n"
    "  3.00000000e+01   1.00000000e+01   0.00000000e+00\n"
    "\n"
    "[page 4]\n"
    "[toggles]\n"
    "   0    0    0\n"
    "[strike, dip, rake]\n"
    "  4.50000000e+01   4.50000000e+01   0.00000000e+00\n"
    "[friction, cohesion, tensile strength]\n"
    "  3.00000000e+01   1.00000000e+01   0.00000000e+00\n"
    "\n"
    "[page 5]\n"
    "[toggles]\n"
    "   0    0    0\n"
    "[strike, dip]\n"
    "  4.50000000e+01   4.50000000e+01\n"
    "[friction, cohesion]\n"
    "  3.00000000e+01   1.00000000e+01\n"
    "[first zone, second zone]\n"
    "   1    1\n"
    "\n"
    "[page 6]\n"
    "[toggles]\n"
    "   0\n"
    "[first zone, second zone]\n"
    "   1    1\n"
    "\n"
    "[page 7]\n"
    "[toggles]\n"
    "   0    0    0\n"
    "[friction, cohesion, tensile strength]\n"
    "  3.00000000e+01   1.00000000e+01   0.00000000e+00";
// The section of the pore-pressure page that follows since it was added.
const char* const kPage8Body =
    "\n"
    "\n"
    "[page 8]\n"
    "[toggles]\n"
    "   0    0    0    0    0    0    0    0\n"
    "[pore-pressure source, stress kind]\n"
    "   0    0\n"
    "[water density, gravity, gradient, overpressure, variable scale, Biot coefficient]\n"
    "  1.00000000e+03   9.81000000e+00   1.00000000e+01   0.00000000e+00   1.00000000e-06"
    "   1.00000000e+00\n"
    "[strike, dip, rake]\n"
    "  4.50000000e+01   4.50000000e+01   0.00000000e+00\n"
    "[friction, cohesion, tensile strength]\n"
    "  3.00000000e+01   1.00000000e+01   0.00000000e+00\n"
    "[first zone, second zone]\n"
    "   1    1\n"
    "[effective results: internal, external surface, polyline]\n"
    "   0    0    0";

// The lines of the probability of slip that follow on the page-8 section since the frame was
// added: the slipprob command's defaults.
const char* const kSlipBody =
    "\n"
    "[probability of slip: spread (0 fixed, 1 uniform, 2 normal) of friction, cohesion, Pp "
    "factor, Pp shift, stress factor, azimuth, strike and dip change]\n"
    "   2    0    0    0    0    0    0    0\n"
    "[probability of slip: values, lower bounds or means]\n"
    "  3.00000000e+01   0.00000000e+00   1.00000000e+00   0.00000000e+00   1.00000000e+00"
    "   0.00000000e+00   0.00000000e+00   0.00000000e+00\n"
    "[probability of slip: upper bounds or standard deviations]\n"
    "  2.00000000e+00   0.00000000e+00   0.00000000e+00   0.00000000e+00   0.00000000e+00"
    "   0.00000000e+00   0.00000000e+00   0.00000000e+00\n"
    "[probability of slip: strike, dip, tensile strength, Biot coefficient]\n"
    "  4.50000000e+01   6.00000000e+01   0.00000000e+00   1.00000000e+00\n"
    "[probability of slip: samples, seed, threads, stress-factor mode, independent draws]\n"
    "1000    1    0    0    0\n"
    "[probability of slip: results on the plane, the most unstable plane, the surfaces]\n"
    "   1    1    1\n"
    "[probability of slip: number of pressure increases, increases]\n"
    "   3   1.00000000e+00   2.00000000e+00   5.00000000e+00   0.00000000e+00   0.00000000e+00"
    "   0.00000000e+00   0.00000000e+00   0.00000000e+00";

class SettingsTest : public guitest::DialogFixture {};

TEST_F(SettingsTest, InitialParametersGiveTheLayoutByteForByte) {
  const guitest::fs::path file = dir / "Sabrevane.ini";
  write_txt_ini(file.string());
  const std::string text = ReadFile(file);
  const size_t firstEnd = text.find('\n');
  ASSERT_NE(firstEnd, std::string::npos);
  EXPECT_TRUE(std::regex_match(
      text.substr(0, firstEnd),
      std::regex(
          R"(\['Sabrevane' configuration file \((Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\)\])")))
      << text.substr(0, firstEnd);
  EXPECT_EQ(text.substr(firstEnd), std::string(kInitialBody) + kPage8Body + kSlipBody);
  EXPECT_NE(text.back(), '\n');
}

// A file written before the pore-pressure page gives the page its initial values; the page's
// own values go through the file.
TEST_F(SettingsTest, FileWithoutThePorePressurePageGivesItsInitialValues) {
  const std::string old = (dir / "old.ini").string();
  WriteFile(old, std::string("['Sabrevane' configuration file (Thu Feb 20 13:38:09 2020)]") +
                     kInitialBody);
  gl_biot = 0.5;
  gl_water_density = 1025;
  gl_toggle[kTogCriticalChange] = 1;
  read_txt_ini(old);
  EXPECT_EQ(gl_biot, 1);
  EXPECT_EQ(gl_water_density, 1000);
  EXPECT_EQ(gl_toggle[kTogCriticalChange], 0);

  gl_pore_source = 2, gl_stress_kind = 1, gl_water_density = 1025, gl_gravity = 9.80665;
  gl_pore_gradient = 10.5, gl_overpressure = 2.5, gl_pore_var_scale = -1e-6, gl_biot = 0.8;
  gl_strike[kPlanePore] = 15, gl_dip[kPlanePore] = 60, gl_rake[kPlanePore] = -90;
  gl_friction[kSlotPore] = 25, gl_cohesion[kSlotPore] = 2, gl_tension[kSlotPore] = 1;
  gl_toggle[kTogCriticalCumulative] = gl_toggle[kTogPolylinePore] = 1;
  gl_firstZone[kPairPore] = 2, gl_secondZone[kPairPore] = 3;
  const std::string path = (dir / "p8.ini").string();
  write_txt_ini(path);
  ResetParameterSet();
  read_txt_ini(path);
  EXPECT_EQ(gl_pore_source, 2);
  EXPECT_EQ(gl_stress_kind, 1);
  EXPECT_DOUBLE_EQ(gl_water_density, 1025);
  EXPECT_DOUBLE_EQ(gl_gravity, 9.80665);
  EXPECT_DOUBLE_EQ(gl_pore_gradient, 10.5);
  EXPECT_DOUBLE_EQ(gl_overpressure, 2.5);
  EXPECT_DOUBLE_EQ(gl_pore_var_scale, -1e-6);
  EXPECT_DOUBLE_EQ(gl_biot, 0.8);
  EXPECT_EQ(gl_strike[kPlanePore], 15);
  EXPECT_EQ(gl_rake[kPlanePore], -90);
  EXPECT_EQ(gl_tension[kSlotPore], 1);
  EXPECT_EQ(gl_toggle[kTogCriticalCumulative], 1);
  EXPECT_EQ(gl_toggle[kTogPolylinePore], 1);
  EXPECT_EQ(gl_toggle[kTogExtSurfacePore], 0);
  EXPECT_EQ(gl_toggle[kTogCriticalChange], 0);
  EXPECT_EQ(gl_secondZone[kPairPore], 3);
}

// Every saved parameter with a value of its own: the values of the stored file of version
// 1.2.0 (tests/data/settings/Sabrevane-1.2.0.ini, written by that build).
const int kSavedToggles[] = {11, 12, 13, 21, 22, 23, 24, 25, 26, 27, 28,
                             29, 41, 42, 43, 51, 52, 53, 61, 71, 72, 73};
const double kSavedAxes[] = {123.456789012345, -12.5, 1e-9, -0.333333333333};

void SetDistinctValues() {
  int k = 0;
  for (int t : kSavedToggles) gl_toggle[t] = (k++ % 2) ? 1 : 0;
  for (int i = 0; i < 4; ++i) gl_xyz_dir[i] = kSavedAxes[i];
  gl_stress_scale = -2.5e-7;
  gl_deform_scale = 1234.5;
  for (int s = 0; s < 4; ++s) {
    gl_friction[s] = 20 + s;
    gl_cohesion[s] = 5.25 + s;
    gl_tension[s] = 0.125 * s;
  }
  gl_strike[0] = 10;
  gl_dip[0] = 80;
  gl_rake[0] = -90;
  gl_strike[1] = 200;
  gl_dip[1] = 15;
  gl_firstZone[0] = 2;
  gl_secondZone[0] = 7;
  gl_firstZone[1] = 3;
  gl_secondZone[1] = 11;
}

// The values of SetDistinctValues after a write and a read (`page7`: those of page 7 too).
void ExpectDistinctValues(bool page7 = true) {
  int k = 0;
  for (int t : kSavedToggles) {
    const int expected = (k++ % 2) ? 1 : 0;
    if (page7 || t < 70) {
      EXPECT_EQ(gl_toggle[t], expected) << t;
    }
  }
  // Eight decimals in exponent form: nine significant digits survive.
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(gl_xyz_dir[i], kSavedAxes[i], std::fabs(kSavedAxes[i]) * 1e-8);
  EXPECT_DOUBLE_EQ(gl_stress_scale, -2.5e-7);
  EXPECT_DOUBLE_EQ(gl_deform_scale, 1234.5);
  for (int s = 0; s < (page7 ? 4 : 3); ++s) {
    EXPECT_DOUBLE_EQ(gl_friction[s], 20 + s);
    EXPECT_DOUBLE_EQ(gl_cohesion[s], 5.25 + s);
    if (s != 2) {
      EXPECT_DOUBLE_EQ(gl_tension[s], 0.125 * s);
    }
  }
  EXPECT_EQ(gl_tension[2], 0);  // not stored in the file
  EXPECT_EQ(gl_strike[0], 10);
  EXPECT_EQ(gl_dip[0], 80);
  EXPECT_EQ(gl_rake[0], -90);
  EXPECT_EQ(gl_strike[1], 200);
  EXPECT_EQ(gl_dip[1], 15);
  EXPECT_EQ(gl_firstZone[0], 2);
  EXPECT_EQ(gl_secondZone[0], 7);
  EXPECT_EQ(gl_firstZone[1], 3);
  EXPECT_EQ(gl_secondZone[1], 11);
}

TEST_F(SettingsTest, WrittenFileReadsBackUnchanged) {
  SetDistinctValues();
  const std::string path = (dir / "a.ini").string();
  write_txt_ini(path);
  const std::string written = ReadFile(path);
  ResetParameterSet();
  read_txt_ini(path);
  ExpectDistinctValues();
  // And writing again gives the same bytes.
  write_txt_ini(path);
  EXPECT_EQ(ReadFile(path), written);
}

// The file of version 1.2.0 as stored by users: every later build reads it back to the same
// values, and gives the lines added since their initial values.
TEST_F(SettingsTest, StoredFileOfAnEarlierVersionReadsBack) {
  const std::string stored =
      ReadFile(guitest::fs::path(SABRE_TEST_DATA) / "settings" / "Sabrevane-1.2.0.ini");
  const guitest::fs::path file = dir / "stored.ini";
  WriteFile(file, stored);
  read_txt_ini(file.string());
  ExpectDistinctValues();
  // This build writes the stored file's lines again as they were, the title aside; whatever
  // follows them is what a fresh parameter set writes there.
  const std::string again = SettingsText();
  const size_t titleEnd = stored.find('\n');
  ASSERT_GE(again.size(), stored.size() - titleEnd);
  EXPECT_EQ(again.substr(again.find('\n'), stored.size() - titleEnd), stored.substr(titleEnd));
  const std::string tail = again.substr(again.find('\n') + stored.size() - titleEnd);
  ResetParameterSet();
  const std::string fresh = SettingsText();
  EXPECT_EQ(fresh.substr(fresh.size() - tail.size()), tail);
}

// A file of a later build has more lines after the last section this build knows: they are
// not read, and the rest reads as before. A file that ends early (an earlier build's, or one
// cut short) gives the lines it lacks their initial values.
TEST_F(SettingsTest, LaterFilesReadAsFarAsKnownAndShortOnesTakeInitialValues) {
  const std::string stored =
      ReadFile(guitest::fs::path(SABRE_TEST_DATA) / "settings" / "Sabrevane-1.2.0.ini");
  const guitest::fs::path file = dir / "later.ini";
  SetDistinctValues();
  const std::string expected = SettingsText();
  WriteFile(file, expected + "\n\n[page 99]\n[something new]\n   1  2.50000000e+00");
  ResetParameterSet();
  read_txt_ini(file.string());
  ExpectDistinctValues();
  EXPECT_EQ(SettingsText(), expected);

  // Cut after the page-6 section: page 7 takes its initial values.
  const size_t page7 = stored.find("\n\n[page 7]");
  ASSERT_NE(page7, std::string::npos);
  WriteFile(file, stored.substr(0, page7));
  SetDistinctValues();
  gl_tension[2] = 0;  // not stored in the file
  read_txt_ini(file.string());
  ExpectDistinctValues(false);
  for (int t : {71, 72, 73}) EXPECT_EQ(gl_toggle[t], 0) << t;
  EXPECT_EQ(gl_friction[kSlotExtSurface], 30);
  EXPECT_EQ(gl_cohesion[kSlotExtSurface], 10);
  EXPECT_EQ(gl_tension[kSlotExtSurface], 0);
}

// Every parameter of the frame of the probability of slip with a value of its own, each
// written exactly in eight decimals.
void SetDistinctSlipValues() {
  for (int i = 0; i < kSlipInputs; ++i) {
    gl_slip_spread[i] = (i + 1) % 3;
    gl_slip_first[i] = 0.125 * (i + 1) - 0.5;
    gl_slip_second[i] = 1.5 + i;
  }
  gl_slip_strike = 195.5, gl_slip_dip = 72.25, gl_slip_tension = 0.75, gl_slip_biot = 0.625;
  gl_slip_samples = 123456, gl_slip_seed = -7, gl_slip_threads = 3;
  gl_slip_mode = 1, gl_slip_independent = 1;
  gl_slip_results[kSlipPlaneResults] = 0, gl_slip_results[kSlipOptimalResults] = 1;
  gl_slip_results[kSlipSurfaceResults] = 0;
  gl_slip_dp_count = 8;
  for (int i = 0; i < kSlipPressureIncreases; ++i) gl_slip_dp[i] = -2 + 0.5 * i;
}

void ExpectDistinctSlipValues() {
  for (int i = 0; i < kSlipInputs; ++i) {
    EXPECT_EQ(gl_slip_spread[i], (i + 1) % 3) << i;
    EXPECT_EQ(gl_slip_first[i], 0.125 * (i + 1) - 0.5) << i;
    EXPECT_EQ(gl_slip_second[i], 1.5 + i) << i;
  }
  EXPECT_EQ(gl_slip_strike, 195.5);
  EXPECT_EQ(gl_slip_dip, 72.25);
  EXPECT_EQ(gl_slip_tension, 0.75);
  EXPECT_EQ(gl_slip_biot, 0.625);
  EXPECT_EQ(gl_slip_samples, 123456);
  EXPECT_EQ(gl_slip_seed, -7);
  EXPECT_EQ(gl_slip_threads, 3);
  EXPECT_EQ(gl_slip_mode, 1);
  EXPECT_EQ(gl_slip_independent, 1);
  EXPECT_EQ(gl_slip_results[kSlipPlaneResults], 0);
  EXPECT_EQ(gl_slip_results[kSlipOptimalResults], 1);
  EXPECT_EQ(gl_slip_results[kSlipSurfaceResults], 0);
  EXPECT_EQ(gl_slip_dp_count, 8);
  for (int i = 0; i < kSlipPressureIncreases; ++i) EXPECT_EQ(gl_slip_dp[i], -2 + 0.5 * i) << i;
}

// The frame's parameters go through the file on the lines after the surface switches and come
// back exactly; the lines before them are written as a fresh parameter set writes them.
TEST_F(SettingsTest, TheProbabilityOfSlipGoesThroughTheFile) {
  const std::string fresh = SettingsText();
  SetDistinctSlipValues();
  const std::string path = (dir / "slip.ini").string();
  write_txt_ini(path);
  const std::string written = ReadFile(path);
  const size_t slipLines = fresh.size() - std::string(kSlipBody).size();
  EXPECT_EQ(written.substr(0, slipLines), fresh.substr(0, slipLines));
  EXPECT_NE(written.substr(slipLines), kSlipBody);
  ResetParameterSet();
  read_txt_ini(path);
  ExpectDistinctSlipValues();
  write_txt_ini(path);
  EXPECT_EQ(ReadFile(path), written);
}

// The stored file of version 1.2.0 and a file of the build before the frame (it ends after the
// surface switches) read back as they always did, give the frame its initial values, and are
// written again line for line with the frame's lines after them.
TEST_F(SettingsTest, EarlierFilesGiveTheFrameItsInitialValues) {
  const std::string stored =
      ReadFile(guitest::fs::path(SABRE_TEST_DATA) / "settings" / "Sabrevane-1.2.0.ini");
  // The build before: every value of its own, page 8 and the surface switches included.
  SetDistinctValues();
  gl_pore_source = 1, gl_biot = 0.75, gl_strike[kPlanePore] = 15, gl_secondZone[kPairPore] = 2;
  gl_toggle[kTogOptimalChange] = gl_toggle[kTogExtSurfacePore] = 1;
  const std::string current = SettingsText();
  const std::string before = current.substr(0, current.size() - std::string(kSlipBody).size());
  ASSERT_EQ(before.substr(before.rfind('\n') + 1), "   0    1    0");
  for (int k = 0; k < 2; ++k) {
    const bool oldest = k == 0;
    const std::string& file = oldest ? stored : before;
    SCOPED_TRACE(oldest ? "1.2.0" : "the build before");
    ResetParameterSet();
    SetDistinctSlipValues();
    WriteFile(dir / "earlier.ini", file);
    read_txt_ini((dir / "earlier.ini").string());
    ExpectDistinctValues();
    if (!oldest) {
      EXPECT_EQ(gl_pore_source, 1);
      EXPECT_EQ(gl_biot, 0.75);
      EXPECT_EQ(gl_strike[kPlanePore], 15);
      EXPECT_EQ(gl_secondZone[kPairPore], 2);
      EXPECT_EQ(gl_toggle[kTogOptimalChange], 1);
      EXPECT_EQ(gl_toggle[kTogExtSurfacePore], 1);
    }
    // The frame as a fresh parameter set has it.
    const std::string again = SettingsText();
    EXPECT_EQ(again.substr(again.size() - std::string(kSlipBody).size()), kSlipBody);
    const size_t title = file.find('\n');
    EXPECT_EQ(again.substr(again.find('\n'), file.size() - title), file.substr(title));
  }
}

TEST_F(SettingsTest, ReadingGoesByLinePositionAndKeepsWhatDoesNotConvert) {
  gl_xyz_dir[2] = 7;
  gl_xyz_dir[3] = 8;
  std::string text = std::string("anything\n") + kInitialBody;
  // Line 7 with two numbers, line 5 with a bad second field, line 37 with a tail of words.
  auto replaceLine = [&](int line, const std::string& with) {
    size_t begin = 0;
    for (int i = 1; i < line; ++i) begin = text.find('\n', begin) + 1;
    const size_t end = text.find('\n', begin);
    text.replace(begin, end - begin, with);
  };
  replaceLine(7, "  1.00000000e+01  -2.00000000e+01");
  replaceLine(5, "   1  x    1");
  replaceLine(37, "   4    5 zones");
  replaceLine(3, "[not page 1]");  // headings are not looked at
  replaceLine(9, "abc");
  gl_stress_scale = -3e-6;
  const guitest::fs::path file = dir / "b.ini";
  WriteFile(file, text);
  read_txt_ini(file.string());
  EXPECT_EQ(gl_xyz_dir[0], 10);
  EXPECT_EQ(gl_xyz_dir[1], -20);
  EXPECT_EQ(gl_xyz_dir[2], 7);
  EXPECT_EQ(gl_xyz_dir[3], 8);
  EXPECT_EQ(gl_toggle[11], 1);
  EXPECT_EQ(gl_toggle[12], 0);
  EXPECT_EQ(gl_toggle[13], 0);  // after the field that did not convert
  EXPECT_EQ(gl_firstZone[0], 4);
  EXPECT_EQ(gl_secondZone[0], 5);
  EXPECT_EQ(gl_stress_scale, -3e-6);
}

// A switch only takes 0 or 1: -1, 2 or 7 does not convert, so the switch keeps its value and
// the rest of its line is not read, like any other value that does not convert.
TEST_F(SettingsTest, SwitchValuesOtherThanZeroAndOneDoNotConvert) {
  struct Line {
    int line, first, count;  // line of the file, its first switch, the number of switches
  };
  const Line lines[] = {{5, 11, 3},  {15, 21, 9}, {23, 41, 3},
                        {31, 51, 3}, {41, 61, 1}, {47, 71, 3}};
  for (const Line& l : lines)
    for (int bad : {-1, 2, 7}) {
      SCOPED_TRACE("line " + std::to_string(l.line) + " value " + std::to_string(bad));
      // The first switch reads 1 (when the line has more than one), the next the bad value,
      // every later one 1 again; all start at 0.
      std::string values;
      for (int k = 0; k < l.count; ++k)
        values += "   " + std::to_string(l.count > 1 && k == 0 ? 1 : k == (l.count > 1) ? bad : 1);
      std::string text = std::string("title\n") + kInitialBody;
      size_t begin = 0;
      for (int i = 1; i < l.line; ++i) begin = text.find('\n', begin) + 1;
      text.replace(begin, text.find('\n', begin) - begin, values);
      for (int k = 0; k < l.count; ++k) gl_toggle[l.first + k] = 0;
      WriteFile(dir / "toggles.ini", text);
      read_txt_ini((dir / "toggles.ini").string());
      for (int k = 0; k < l.count; ++k)
        EXPECT_EQ(gl_toggle[l.first + k], l.count > 1 && k == 0 ? 1 : 0) << "switch " << k;
    }
  // The line of the single page-6 switch takes a 1.
  std::string text = std::string("title\n") + kInitialBody;
  size_t begin = 0;
  for (int i = 1; i < 41; ++i) begin = text.find('\n', begin) + 1;
  text.replace(begin, text.find('\n', begin) - begin, "   1");
  WriteFile(dir / "toggles.ini", text);
  read_txt_ini((dir / "toggles.ini").string());
  EXPECT_EQ(gl_toggle[61], 1);
}

TEST_F(SettingsTest, ShortOrMissingFileChangesOnlyWhatItHolds) {
  WriteFile(dir / "short.ini", "x\n\n\n\n   1    1    1\n\n  1.0 2.0 3.0 4.0");
  read_txt_ini((dir / "short.ini").string());
  EXPECT_EQ(gl_toggle[13], 1);
  EXPECT_EQ(gl_xyz_dir[3], 4);
  EXPECT_EQ(gl_stress_scale, -1e-6);
  EXPECT_EQ(gl_friction[3], 30);
  read_txt_ini((dir / "missing.ini").string());
  EXPECT_EQ(gl_toggle[13], 1);
  // A folder that cannot take a file is skipped silently.
  write_txt_ini((dir / "no" / "such" / "dir.ini").string());
  EXPECT_TRUE(Host().errorMessages.empty());
}

TEST_F(SettingsTest, PathsJoinWithOneSeparator) {
#ifdef _WIN32
  EXPECT_EQ(SettingsPath("C:\\Users\\Ana Lía"), "C:\\Users\\Ana Lía\\Sabrevane.ini");
  EXPECT_EQ(SettingsPath("D:\\jobs\\"), "D:\\jobs\\Sabrevane.ini");
  EXPECT_EQ(SettingsPath("D:/jobs/"), "D:/jobs/Sabrevane.ini");
  EXPECT_EQ(SettingsPath("/home/user"), "/home/user\\Sabrevane.ini");
#else
  EXPECT_EQ(SettingsPath("/home/user"), "/home/user/Sabrevane.ini");
#endif
  EXPECT_EQ(SettingsPath("/data/jobs/"), "/data/jobs/Sabrevane.ini");
  EXPECT_EQ(LegacySettingsPath("/data/jobs/"), "/data/jobs/\\Sabrevane.ini");
  // A path that would not fit the 1024-character buffer is not used.
  EXPECT_EQ(SettingsPath("/" + std::string(1009, 'd')), "");
  EXPECT_EQ(SettingsPath("/" + std::string(1008, 'd')).size(), 1023u);
}

// Where the dialog keeps its settings file on Linux; Windows keeps them in the settings key
// (gui_registry_test).
#ifndef _WIN32
TEST_F(SettingsTest, NoLayoutRestoresNothingButClosingStillWritesHome) {
  gl_dip[0] = 70;
  write_txt_ini((home / "Sabrevane.ini").string());
  gl_dip[0] = 45;
  Open(2);
  EXPECT_EQ(gl_dip[0], 45);
  Page(4);
  Type(Edit42_TF_T4_1, "33");
  Close();
  ResetParameterSet();
  read_txt_ini((home / "Sabrevane.ini").string());
  EXPECT_EQ(gl_dip[0], 33);
}

TEST_F(SettingsTest, CurrentLayoutGetsASecondFileAndIsWhereRestoreReads) {
  const guitest::fs::path jobs = dir / "jobs";
  guitest::fs::create_directory(jobs);
  Host().currentLayout = (jobs / "job.lay").string();
  gl_strike[1] = 111;
  write_txt_ini((jobs / "Sabrevane.ini").string());
  gl_strike[1] = 222;
  write_txt_ini((home / "Sabrevane.ini").string());
  ResetParameterSet();
  Open(2);
  EXPECT_EQ(gl_strike[1], 111);  // from beside the layout, not from home
  Page(5);
  Type(Edit52_TF_T5_1, "12");
  Close();
  const std::string atHome = ReadFile(home / "Sabrevane.ini");
  EXPECT_EQ(ReadFile(jobs / "Sabrevane.ini"), atHome);
  EXPECT_NE(atHome.find("  1.11000000e+02   1.20000000e+01\n"), std::string::npos);
  // Every name the host handed out (layout, base paths, home) was given back.
  EXPECT_EQ(Host().stringsAllocated, Host().stringsReleased);
}

TEST_F(SettingsTest, RestoreReadsTheEarlierFileNameWhenTheFileIsAbsent) {
  const guitest::fs::path jobs = dir / "jobs";
  guitest::fs::create_directory(jobs);
  Host().currentLayout = (jobs / "job.lay").string();
  gl_cohesion[3] = 77;
  write_txt_ini(LegacySettingsPath(jobs.string() + "/"));
  ResetParameterSet();
  Read_ini();
  EXPECT_EQ(gl_cohesion[3], 77);
  // Once the settings file exists it wins over the earlier name.
  gl_cohesion[3] = 88;
  write_txt_ini((jobs / "Sabrevane.ini").string());
  ResetParameterSet();
  Read_ini();
  EXPECT_EQ(gl_cohesion[3], 88);
  EXPECT_EQ(Host().stringsAllocated, Host().stringsReleased);
}
#endif

class BrowseTest : public guitest::DialogFixture {};

TEST_F(BrowseTest, ChosenCancelledAndTooLongPaths) {
  char name[kFileNameSize] = "old";
  Host().fileDialogAnswers.push_back({true, "/data/dem.txt"});
  EXPECT_TRUE(Browse_FileName(name, "DEM (surface nodes)", "*.txt"));
  EXPECT_STREQ(name, "/data/dem.txt");
  EXPECT_EQ(Host().fileDialogTitles.back(), "DEM (surface nodes)");

  Host().fileDialogAnswers.push_back({false, ""});
  EXPECT_FALSE(Browse_FileName(name, "DEM (surface nodes)", "*.txt"));
  EXPECT_STREQ(name, "");
  EXPECT_TRUE(Host().errorMessages.empty());

  const std::string longest = "/" + std::string(1022, 'a');
  Host().fileDialogAnswers.push_back({true, longest});
  EXPECT_TRUE(Browse_FileName(name, "x", "*.txt"));
  EXPECT_EQ(std::string(name), longest);

  Host().fileDialogAnswers.push_back({true, longest + "b"});
  EXPECT_FALSE(Browse_FileName(name, "x", "*.txt"));
  EXPECT_STREQ(name, "");  // refused, never cut to another name
  ASSERT_EQ(Host().errorMessages.size(), 1u);
  EXPECT_NE(Host().errorMessages[0].find("1023"), std::string::npos);
  EXPECT_EQ(Host().stringsAllocated, Host().stringsReleased);
}

}  // namespace
