// The add-on libraries load into any process that offers the host operations, as the real host
// loads them: they name no host library and no build folder, need nothing but the C and C++
// runtime, and bind every host operation when loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

const char* const kAddOns[] = {"libSabrevane.so", "libSabrevaneCmd.so"};

testsupport::CommandRun Shell(const std::string& command) {
  return testsupport::RunCaptured(
      command, ::testing::TempDir() + "addon_loading_" + std::to_string(getpid()));
}

struct DynamicSection {
  std::vector<std::string> needed;  // NEEDED libraries
  std::vector<std::string> paths;   // RPATH and RUNPATH entries
  std::string text;                 // the whole listing
};

// The dynamic section as readelf lists it.
DynamicSection ReadDynamicSection(const std::string& library) {
  DynamicSection d;
  const testsupport::CommandRun r = Shell("readelf -d '" + library + "'");
  EXPECT_EQ(r.ExitCode(), 0) << r.err;
  d.text = r.out;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find('['), close = line.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string value = line.substr(open + 1, close - open - 1);
    if (line.find("(NEEDED)") != std::string::npos) d.needed.push_back(value);
    if (line.find("(RPATH)") != std::string::npos || line.find("(RUNPATH)") != std::string::npos)
      d.paths.push_back(value);
  }
  return d;
}

bool IsRuntimeLibrary(const std::string& name) {
  static const std::set<std::string> runtime = {"libc.so.6", "libm.so.6", "libgcc_s.so.1",
                                                "libstdc++.so.6"};
  if (runtime.count(name) != 0) return true;
  // The sanitizer build's runtimes.
  for (const char* prefix : {"libasan.so", "libubsan.so", "libclang_rt."})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(AddOnLoading, DynamicSectionNamesOnlyTheRuntime) {
  for (const char* addOn : kAddOns) {
    SCOPED_TRACE(addOn);
    const DynamicSection d = ReadDynamicSection(std::string(SABRE_LIB_DIR) + "/" + addOn);
    ASSERT_FALSE(d.needed.empty()) << d.text;
    for (const std::string& lib : d.needed) EXPECT_TRUE(IsRuntimeLibrary(lib)) << lib;
    EXPECT_TRUE(d.paths.empty()) << d.text;
    EXPECT_EQ(d.text.find("sabrehost"), std::string::npos) << d.text;
    EXPECT_EQ(d.text.find(SABRE_BUILD_DIR), std::string::npos) << d.text;
  }
}

// A fresh process with no library search path: the host library in the global scope, then each
// add-on with immediate binding and its registration.
testsupport::CommandRun Probe(const std::string& hostLibrary) {
  std::string command = std::string("env -u LD_LIBRARY_PATH '") + SABRE_CHECKS_DIR +
                        "/addon_probe' '" + hostLibrary + "'";
  for (const char* addOn : kAddOns)
    command += std::string(" '") + SABRE_LIB_DIR + "/" + addOn + "'";
  return Shell(command);
}

TEST(AddOnLoading, LoadsWithImmediateBindingAgainstTheHost) {
  const testsupport::CommandRun r = Probe(std::string(SABRE_LIB_DIR) + "/libsabrehost.so");
  EXPECT_EQ(r.ExitCode(), 0) << r.err;
  for (const char* addOn : kAddOns)
    EXPECT_NE(r.out.find(std::string(addOn) + ": loaded and registered"), std::string::npos)
        << r.out;
}

TEST(AddOnLoading, MissingHostOperationFailsAtLoadTime) {
  const testsupport::CommandRun r =
      Probe(std::string(SABRE_CHECKS_DIR) + "/libsabrehost_missing_one.so");
  EXPECT_EQ(r.ExitCode(), 1) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("undefined symbol: TecUtilDialogErrMsg"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("libSabrevane.so"), std::string::npos) << r.err;
}

}  // namespace
