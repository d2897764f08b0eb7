// The settings store on Windows: the key Software\TecPlot\Sabrevane of the current user, one
// value per saved parameter (REG_DWORD integers, REG_BINARY doubles of 8 bytes), restored
// value for value, with missing and malformed values leaving their parameters alone.
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/settings_store.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/settings_key.h"

namespace {

class SettingsKeyTest : public guitest::DialogFixture {};

// Every saved parameter with a value of its own, and the value name that holds it.
struct Expected {
  const wchar_t* name;
  double value;
  bool integer;
};

std::vector<Expected> SetDistinctParameters() {
  std::vector<Expected> e;
  const wchar_t* const xyz[] = {L"xyz_dir00", L"xyz_dir01", L"xyz_dir10", L"xyz_dir11"};
  for (int i = 0; i < 4; ++i) {
    gl_xyz_dir[i] = 10.5 + i;
    e.push_back({xyz[i], 10.5 + i, false});
  }
  const wchar_t* const cohesion[] = {L"cohesion0", L"cohesion1", L"cohesion2", L"cohesion3"};
  const wchar_t* const friction[] = {L"friction0", L"friction1", L"friction2", L"friction3"};
  const wchar_t* const tension[] = {L"tension0", L"tension1", L"tension2", L"tension3"};
  for (int s = 0; s < 4; ++s) {
    gl_cohesion[s] = 1.25 + s;
    gl_friction[s] = 21.0 + s;
    gl_tension[s] = 0.1 * (s + 1);  // not exact in binary: stored bit for bit all the same
    e.push_back({cohesion[s], 1.25 + s, false});
    e.push_back({friction[s], 21.0 + s, false});
    e.push_back({tension[s], 0.1 * (s + 1), false});
  }
  gl_strike[0] = 31, gl_dip[0] = 32, gl_rake[0] = -33, gl_strike[1] = 34, gl_dip[1] = 35,
  gl_rake[1] = 36;
  for (const Expected& x : {Expected{L"strike0", 31, false}, Expected{L"dip0", 32, false},
                            Expected{L"rake0", -33, false}, Expected{L"strike1", 34, false},
                            Expected{L"dip1", 35, false}, Expected{L"rake1", 36, false}})
    e.push_back(x);
  gl_firstZone[0] = 2, gl_secondZone[0] = 3, gl_firstZone[1] = 4, gl_secondZone[1] = 5;
  for (const Expected& x : {Expected{L"firstZone0", 2, true}, Expected{L"secondZone0", 3, true},
                            Expected{L"firstZone1", 4, true}, Expected{L"secondZone1", 5, true}})
    e.push_back(x);
  const int toggles[] = {11, 12, 13, 21, 22, 23, 24, 25, 26, 27, 28,
                         29, 41, 42, 43, 51, 52, 53, 61, 71, 72, 73};
  static std::vector<std::wstring> names;
  names.clear();
  for (int t : toggles) names.push_back(L"toggle" + std::to_wstring(t));
  for (size_t i = 0; i < names.size(); ++i) {
    gl_toggle[toggles[i]] = i % 2 ? 1 : 0;
    e.push_back({names[i].c_str(), double(i % 2), true});
  }
  gl_deform_scale = 250.0, gl_stress_scale = -3.5e-6;
  e.push_back({L"deform scale", 250.0, false});
  e.push_back({L"stress scale", -3.5e-6, false});
  return e;
}

TEST_F(SettingsKeyTest, EveryParameterHasItsValueWithTypeAndSize) {
  const std::vector<Expected> expected = SetDistinctParameters();
  ASSERT_EQ(expected.size(), 50u);
  Write_ini();
  for (const Expected& x : expected) {
    SCOPED_TRACE(std::string(x.name, x.name + std::wcslen(x.name)));
    settingskey::Stored s;
    ASSERT_TRUE(settingskey::Get(x.name, &s));
    if (x.integer) {
      EXPECT_EQ(s.type, DWORD(REG_DWORD));
      ASSERT_EQ(s.bytes.size(), 4u);
      int32_t v;
      std::memcpy(&v, s.bytes.data(), 4);
      EXPECT_EQ(v, int32_t(x.value));
    } else {
      EXPECT_EQ(s.type, DWORD(REG_BINARY));
      ASSERT_EQ(s.bytes.size(), 8u);
      EXPECT_EQ(std::memcmp(s.bytes.data(), &x.value, 8), 0) << settingskey::Double(x.name);
    }
  }
  // Restored bit for bit into a fresh parameter set.
  ResetParameterSet();
  Read_ini();
  EXPECT_EQ(gl_tension[2], 0.1 * 3);
  EXPECT_EQ(gl_stress_scale, -3.5e-6);
  EXPECT_EQ(gl_rake[1], 36);
  EXPECT_EQ(gl_secondZone[1], 5);
  EXPECT_EQ(gl_toggle[73], 1);
  EXPECT_EQ(gl_toggle[72], 0);
}

TEST_F(SettingsKeyTest, MissingAndMalformedValuesKeepTheirParameters) {
  SetDistinctParameters();
  Write_ini();
  ASSERT_TRUE(settingskey::Delete(L"toggle42"));
  const int32_t four = 7;
  const double eight = 99;
  const char twelve[12] = {};
  ASSERT_TRUE(settingskey::Set(L"dip0", REG_DWORD, &four, 4));          // a double as an integer
  ASSERT_TRUE(settingskey::Set(L"strike0", REG_BINARY, &four, 4));      // four bytes only
  ASSERT_TRUE(settingskey::Set(L"rake0", REG_BINARY, twelve, 12));      // larger than a double
  ASSERT_TRUE(settingskey::Set(L"toggle11", REG_SZ, L"1", 4));          // text
  ASSERT_TRUE(settingskey::Set(L"firstZone0", REG_BINARY, &eight, 8));  // a double for an integer
  const int32_t two = 2;
  ASSERT_TRUE(settingskey::Set(L"toggle52", REG_DWORD, &two, 4));  // a switch is 0 or 1
  ResetParameterSet();
  gl_toggle[42] = 5, gl_dip[0] = 1, gl_strike[0] = 2, gl_rake[0] = 3, gl_toggle[11] = 4,
  gl_firstZone[0] = 6;
  gl_toggle[52] = 0;
  Read_ini();
  EXPECT_EQ(gl_toggle[42], 5);
  EXPECT_EQ(gl_dip[0], 1);
  EXPECT_EQ(gl_strike[0], 2);
  EXPECT_EQ(gl_rake[0], 3);
  EXPECT_EQ(gl_toggle[11], 4);
  EXPECT_EQ(gl_firstZone[0], 6);
  EXPECT_EQ(gl_toggle[52], 0);
  // The values next to them were restored.
  EXPECT_EQ(gl_toggle[51], 1);
  EXPECT_EQ(gl_strike[1], 34);
  // The next save writes every value again with its type.
  Write_ini();
  EXPECT_EQ(settingskey::Double(L"dip0"), 1.0);
  settingskey::Stored s;
  ASSERT_TRUE(settingskey::Get(L"toggle42", &s));
  EXPECT_EQ(s.type, DWORD(REG_DWORD));
  EXPECT_EQ(s.bytes.size(), 4u);
}

// The key as version 1.2.0 left it (tests/data/settings/registry-1.2.0.txt): every later
// build restores the same values from it.
TEST_F(SettingsKeyTest, StoredKeyOfAnEarlierVersionRestores) {
  std::ifstream in(std::string(SABRE_TEST_DATA) + "/settings/registry-1.2.0.txt");
  ASSERT_TRUE(in) << "fixture missing";
  std::string line;
  int values = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, type, value;
    ASSERT_TRUE(std::getline(fields, name, '\t') && std::getline(fields, type, '\t') &&
                std::getline(fields, value))
        << line;
    const std::wstring wide(name.begin(), name.end());
    if (type == "dword") {
      const int32_t v = std::stoi(value);
      ASSERT_TRUE(settingskey::Set(wide.c_str(), REG_DWORD, &v, 4));
    } else {
      ASSERT_EQ(value.size(), 16u) << line;
      unsigned char bytes[8];
      for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(std::stoi(value.substr(2 * i, 2), nullptr, 16));
      ASSERT_TRUE(settingskey::Set(wide.c_str(), REG_BINARY, bytes, 8));
    }
    ++values;
  }
  const std::vector<Expected> expected = SetDistinctParameters();
  EXPECT_EQ(values, static_cast<int>(expected.size()));
  ResetParameterSet();
  Read_ini();
  // Each parameter now holds what SetDistinctParameters gives it, bit for bit.
  const std::vector<double> restored = {
      gl_xyz_dir[0],   gl_xyz_dir[1],   gl_xyz_dir[2], gl_xyz_dir[3],  gl_tension[2],
      gl_stress_scale, gl_deform_scale, gl_rake[1],    gl_cohesion[3], gl_friction[0]};
  const std::vector<double> wanted = {10.5,    11.5,  12.5, 13.5, 0.1 * 3,
                                      -3.5e-6, 250.0, 36,   4.25, 21.0};
  EXPECT_EQ(restored, wanted);
  EXPECT_EQ(gl_secondZone[1], 5);
  EXPECT_EQ(gl_toggle[73], 1);
  EXPECT_EQ(gl_toggle[72], 0);
  EXPECT_EQ(gl_toggle[12], 1);
}

// The frame of the probability of slip keeps its values by name as the others: the spreads,
// whole numbers and switches as REG_DWORD, the numbers as REG_BINARY; a key of an earlier
// build without them leaves the frame as it is.
TEST_F(SettingsKeyTest, TheProbabilityOfSlipKeepsItsValuesByName) {
  Write_ini();
  for (const wchar_t* name : {L"slipSpread0", L"slipFirst0", L"slipSamples", L"slipDp0"})
    ASSERT_TRUE(settingskey::Delete(name));
  gl_slip_spread[0] = 1;
  gl_slip_first[0] = 24.5;
  gl_slip_samples = 77;
  gl_slip_dp[0] = -0.5;
  Read_ini();
  EXPECT_EQ(gl_slip_spread[0], 1);
  EXPECT_EQ(gl_slip_first[0], 24.5);
  EXPECT_EQ(gl_slip_samples, 77);
  EXPECT_EQ(gl_slip_dp[0], -0.5);
  gl_slip_spread[3] = 2;
  gl_slip_second[3] = 0.1;
  gl_slip_seed = -9;
  gl_slip_results[kSlipOptimalResults] = 0;
  Write_ini();
  settingskey::Stored s;
  ASSERT_TRUE(settingskey::Get(L"slipSeed", &s));
  EXPECT_EQ(s.type, DWORD(REG_DWORD));
  EXPECT_EQ(s.bytes.size(), 4u);
  EXPECT_EQ(settingskey::Double(L"slipSecond3"), 0.1);
  ResetParameterSet();
  Read_ini();
  EXPECT_EQ(gl_slip_spread[3], 2);
  EXPECT_EQ(gl_slip_second[3], 0.1);
  EXPECT_EQ(gl_slip_seed, -9);
  EXPECT_EQ(gl_slip_results[kSlipOptimalResults], 0);
  EXPECT_EQ(gl_slip_first[0], 24.5);
}

TEST_F(SettingsKeyTest, TheDialogSavesOnClosingAndRestoresOnOpening) {
  Open(2);
  Page(4);
  Type(Edit42_TF_T4_1, "61");
  Close();
  EXPECT_EQ(settingskey::Double(L"dip0"), 61.0);
  ResetParameterSet();
  Open(2);
  EXPECT_EQ(gl_dip[0], 61);
  Close();
}

}  // namespace
