// A computation that runs out of memory: every allocation the command add-on makes is made to
// fail in turn. The host lives on, the command reports "Not enough memory for ...", returns
// false and leaves the data set as it was, and the same command then runs. A child process
// under an address-space limit shows the same for the stress attributes of a large model.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "tests/support/command_harness.h"

namespace {

// Allocations made by code of the command add-on count down while armed; the one that reaches
// zero fails. Allocations of the host, the C++ runtime and the test go through.
std::atomic<long> countdown{0};
const void* addOnBase = nullptr;

bool FromAddOn(const void* caller) {
  Dl_info info;
  return addOnBase != nullptr && dladdr(caller, &info) != 0 && info.dli_fbase == addOnBase;
}

void* Allocate(std::size_t size, const void* caller) {
  if (countdown.load() > 0 && FromAddOn(caller) && --countdown == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}
// The forms that answer null rather than throw (std::stable_sort's buffer, for one): their
// callers cope with a null answer, so they are not made to fail.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using minihost::Host;

// Every name and value of the data set, values compared bit for bit.
struct Snapshot {
  std::vector<std::string> varNames, zoneNames;
  std::vector<std::vector<double>> values;  // zone by zone, variable by variable

  static Snapshot Of(const minihost::DataSet& d) {
    Snapshot s;
    s.varNames = d.varNames;
    for (const minihost::Zone& z : d.zones) {
      s.zoneNames.push_back(z.name);
      for (const minihost::ZoneVar& v : z.vars)
        s.values.push_back(v.data
                               ? std::vector<double>(v.data->values.begin(), v.data->values.end())
                               : std::vector<double>{});
    }
    return s;
  }
  bool operator==(const Snapshot& o) const {
    if (varNames != o.varNames || zoneNames != o.zoneNames || values.size() != o.values.size())
      return false;
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i].size() != o.values[i].size() ||
          std::memcmp(values[i].data(), o.values[i].data(), values[i].size() * sizeof(double)))
        return false;
    return true;
  }
};

class OutOfMemory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cmdtest::LoadCommandAddOn();
    for (const minihost::MacroCommandEntry& m : Host().macroCommands)
      if (m.addOnId == "SabrevaneCmd") callback = m.callback;
    Dl_info info;
    ASSERT_NE(callback, nullptr);
    ASSERT_NE(dladdr(reinterpret_cast<void*>(callback), &info), 0);
    addOnBase = info.dli_fbase;
    folder = testsupport::MakeTempDir("sabre_oom_");
    std::string error;
    ASSERT_TRUE(minihost::WriteDemoInputs(Options(), folder, &error)) << error;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder); }
  static minihost::DemoOptions Options() {
    minihost::DemoOptions o;
    o.size = 2;
    o.steps = 2;
    return o;
  }

  // Runs one command through the add-on's macro-command callback, as the host does.
  static bool Run(const std::string& command, std::string* console = nullptr) {
    std::vector<char> text(command.begin(), command.end());
    text.push_back('\0');
    char* error = nullptr;
    cmdtest::Capture capture;
    const bool ok = callback(text.data(), &error);
    std::string out, err;
    capture.Finish(&out, &err);
    if (console) *console = out;
    if (error) TecUtilStringDealloc(&error);
    return ok;
  }

  // The demo model with the commands before the one under test applied.
  static void Prepare(const std::vector<std::string>& before) {
    minihost::ClearHostLogs();
    Host().data = minihost::DataSet();
    minihost::BuildDemoDataSet(Options(), &Host().data);
    for (const std::string& c : before) ASSERT_TRUE(Run(c)) << c;
  }

  static MacroCommandCallback_pf callback;
  static std::string folder;
};
MacroCommandCallback_pf OutOfMemory::callback = nullptr;
std::string OutOfMemory::folder;

TEST_F(OutOfMemory, EachAllocationOfEachCommandFailsCleanly) {
  const std::string f = folder + "/";
  struct Case {
    std::string command, work;
  };
  // In the order of the demo job: each command runs on the results of those before it.
  const std::vector<Case> cases = {
      {"geo-coordinates, 90, 0, 0, 0, 1, 1, 1", "geo-coordinates"},
      {"tvd, 90, 0, 0, 0, 1, " + f + "topography.txt", "true vertical depth"},
      {"stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1", "stress attributes"},
      {"fp, -1e-6, 1, " + f + "materials.txt", "fracture potential"},
      {"cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0, 1, 1, 1, Step 1, Step 2",
       "Coulomb failure stress"},
      {"sdt, 90, 0, 0, 0, -1e-6, 15, 60, 30, 0, 1, 1, 1, Step 1, Step 2",
       "slip and dilation tendency"},
      {"intsurface, -1e-6, 1, " + f + "footwall.txt", "the internal surface"},
      {"intsurface, -1e-6, 1, " + f + "hangingwall.txt", "the internal surface"},
      {"intsurfaceslip, -1e-6, 1, Hangingwall, Footwall", "fault slip"},
      {"extsurface, -1e-6, 1, 1, 1, 1, 30, 1, 0, " + f + "synthetic_fault.txt",
       "the external surface"},
      {"extpolyline, -1e-6, 1, " + f + "well.txt", "the external polyline"},
  };
  std::vector<std::string> before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    int ofTheWork = 0;
    for (long n = 1;; ++n) {
      Prepare(before);
      if (HasFatalFailure()) return;
      const Snapshot start = Snapshot::Of(Host().data);
      const size_t errorsBefore = Host().errorMessages.size();
      std::string console;
      countdown = n;
      const bool ok = Run(c.command, &console);
      const bool hit = countdown.load() == 0;
      countdown = 0;
      if (!hit) {
        // Fewer than n allocations: the command ran to its end.
        EXPECT_TRUE(ok) << console;
        break;
      }
      SCOPED_TRACE("allocation " + std::to_string(n));
      // Before the command word is known, the failure is the macro command's.
      const std::string message = "Not enough memory for " + c.work + ".";
      const std::string early = "Not enough memory for the macro command.";
      EXPECT_FALSE(ok);
      ASSERT_EQ(Host().errorMessages.size(), errorsBefore + 1);
      const std::string& shown = Host().errorMessages.back();
      EXPECT_TRUE(shown == message || shown == early) << shown;
      EXPECT_NE(console.find(shown + "\n"), std::string::npos) << console;
      ofTheWork += shown == message;
      EXPECT_TRUE(Snapshot::Of(Host().data) == start) << "the data set changed";
      EXPECT_EQ(Host().percentDoneOpen, 0);
      // The host lives on and the next command works.
      EXPECT_TRUE(Run(c.command, &console)) << console;
      if (HasFailure()) return;
    }
    EXPECT_GT(ofTheWork, 0) << "no failure inside the computation";
    before.push_back(c.command);
  }
}

// Virtual size of this process, bytes.
size_t VirtualSize() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// In a child process: the size-40 demo model, then an address-space limit 40 MB above what the
// process holds, too little for the 25 stress attributes. Exits 0 when the command failed with
// its message, left the data set as it was, and ran once the limit was lifted.
[[noreturn]] void StressCommandUnderAddressSpaceLimit(MacroCommandCallback_pf callback) {
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::_Exit(1);
  };
  minihost::ClearHostLogs();
  Host().data = minihost::DataSet();
  minihost::DemoOptions large;
  large.size = 40;
  minihost::BuildDemoDataSet(large, &Host().data);
  const std::vector<std::string> vars = Host().data.varNames;
  const std::string command = "stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1";
  auto run = [&](std::string* console) {
    std::vector<char> text(command.begin(), command.end());
    text.push_back('\0');
    char* error = nullptr;
    cmdtest::Capture capture;
    const bool ok = callback(text.data(), &error);
    std::string err;
    capture.Finish(console, &err);
    if (error) TecUtilStringDealloc(&error);
    return ok;
  };
  rlimit unlimited{};
  getrlimit(RLIMIT_AS, &unlimited);
  rlimit tight = unlimited;
  tight.rlim_cur = VirtualSize() + (size_t{40} << 20);
  std::string console;
  console.reserve(4096);
  setrlimit(RLIMIT_AS, &tight);
  const bool ok = run(&console);
  setrlimit(RLIMIT_AS, &unlimited);
  if (ok) fail("the command ran within the limit");
  if (console != "stress\nNot enough memory for stress attributes.\n") fail("console: " + console);
  if (Host().data.varNames != vars) fail("the data set changed");
  if (!run(&console)) fail("the next command failed: " + console);
  if (Host().data.FindVar("SHmax") < 0) fail("the next command wrote nothing");
  std::_Exit(0);
}

TEST_F(OutOfMemory, StressCommandOnTheLargeDemoModelUnderAnAddressSpaceLimit) {
#if defined(SABRE_UNDER_ASAN)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(StressCommandUnderAddressSpaceLimit(callback), ::testing::ExitedWithCode(0), "");
}

}  // namespace
