// Running out of memory in the stand-in host: a host operation that cannot allocate what it
// needs fails the way it reports failure and leaves the data set as it was, and minihost
// reports a model too large for its memory as a file error (exit code 2) instead of ending in
// an uncaught exception.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "host/tecutil.h"
#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "minihost/host_threads.h"
#include "tests/support/command_harness.h"

namespace {

using minihost::Host;

// Lowers this process's address-space limit to what it uses now plus `headroom` bytes, and
// restores it when destroyed.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(uint64_t headroom) {
    getrlimit(RLIMIT_AS, &saved_);
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    rlimit lower = saved_;
    lower.rlim_cur = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + headroom;
    ok_ = pages > 0 && setrlimit(RLIMIT_AS, &lower) == 0;
  }
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved_); }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  bool ok_ = false;
};

constexpr int64_t kHugeCount = int64_t{1} << 40;  // 8 TB of doubles

bool AddVar(const char* name) {
  ArgList_pa args = TecUtilArgListAlloc();
  TecUtilArgListAppendString(args, "Name", name);
  const bool added = TecUtilDataSetAddVarX(args);
  TecUtilArgListDealloc(&args);
  return added;
}

bool DeleteZone(int32_t zone) {
  Set_pa set = TecUtilSetAlloc(false);
  TecUtilSetAddMember(set, zone, false);
  const bool deleted = TecUtilDataSetDeleteZone(set);
  TecUtilSetDealloc(&set);
  return deleted;
}

TEST(HostOperationsOutOfMemory, FailAsReportedAndLeaveTheDataSetAsItWas) {
  minihost::ResetHost();
  AddressSpaceLimit limit(256u << 20);
  ASSERT_TRUE(limit.ok());

  // Zones without variables hold no values: a small one and one too large for any variable.
  ASSERT_TRUE(TecUtilDataSetAddZone("small", 10, 1, 1, ZoneType_Ordered, nullptr));
  ASSERT_TRUE(TecUtilDataSetAddZone("huge", kHugeCount, 1, 1, ZoneType_Ordered, nullptr));
  EXPECT_FALSE(AddVar("V"));
  EXPECT_EQ(TecUtilDataSetGetNumVars(), 0);
  EXPECT_TRUE(Host().data.zones[0].vars.empty());
  EXPECT_TRUE(Host().data.zones[1].vars.empty());

  // Brick zone of one element over a huge node range: its node-to-element map cannot be made.
  ASSERT_TRUE(TecUtilDataSetAddZone("brick", kHugeCount, 1, 8, ZoneType_FEBrick, nullptr));
  EXPECT_EQ(TecUtilDataNodeToElemMapGetReadableRef(3), nullptr);
  ASSERT_TRUE(DeleteZone(3));
  ASSERT_TRUE(DeleteZone(2));

  // With a variable, a zone too large for its values is not added.
  ASSERT_TRUE(AddVar("V"));
  EXPECT_FALSE(TecUtilDataSetAddZone("huge", kHugeCount, 1, 1, ZoneType_Ordered, nullptr));
  ArgList_pa args = TecUtilArgListAlloc();
  TecUtilArgListAppendString(args, "Name", "huge");
  TecUtilArgListAppendInt(args, "IMax", kHugeCount);
  EXPECT_FALSE(TecUtilDataSetAddZoneX(args));
  TecUtilArgListDealloc(&args);
  EXPECT_EQ(TecUtilDataSetGetNumZones(), 1);

  const int64_t strings = Host().stringsAllocated;
  EXPECT_EQ(TecUtilStringAlloc(INT32_MAX, "too long"), nullptr);
  EXPECT_EQ(Host().stringsAllocated, strings);

  // The host carries on.
  EXPECT_TRUE(AddVar("W"));
  EXPECT_EQ(TecUtilDataSetGetNumVars(), 2);
  EXPECT_EQ(Host().data.zones[0].vars[1].data->values.size(), 10u);
}

// The host's worker threads: with no room for a thread's stack every call runs on the calling
// thread, and an exception of a worker reaches the caller after all threads joined (an
// exception left on a worker thread would end the whole process).
TEST(HostThreadsOutOfMemory, CallsRunHereWithoutThreadsAndWorkerErrorsReachTheCaller) {
  {
    AddressSpaceLimit limit(1u << 20);
    ASSERT_TRUE(limit.ok());
    std::atomic<int> calls{0};
    minihost::RunOnThreads(8, [&](int32_t) { ++calls; });
    EXPECT_EQ(calls.load(), 8);
  }
  std::atomic<int> calls{0};
  EXPECT_THROW(minihost::RunOnThreads(4,
                                      [&](int32_t t) {
                                        ++calls;
                                        if (t == 2) throw std::bad_alloc();
                                      }),
               std::bad_alloc);
  EXPECT_EQ(calls.load(), 4);
}

// minihost in a child process whose address space is limited to ~40 MB: enough for the program
// and a small model, far too little for the size-30 demo model (a 34 MB file).
class MinihostOutOfMemory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(cmdtest::ScratchDir("memory_limit"));
    for (const auto& [size, name] : {std::pair{2, "small.dat"}, std::pair{30, "large.dat"}}) {
      minihost::DataSet model;
      minihost::DemoOptions options;
      options.size = size;
      minihost::BuildDemoDataSet(options, &model);
      std::string error;
      ASSERT_TRUE(minihost::WriteDataFile(*dir_ + "/" + name, model, error)) << error;
    }
    cmdtest::WriteFile(*dir_ + "/empty.mcr", "#!MC 1410\n");
    cmdtest::WriteFile(*dir_ + "/read.mcr", "#!MC 1410\n$!READDATASET \"|MFBD|/large.dat\"\n");
  }
  static std::string Path(const std::string& name) { return *dir_ + "/" + name; }
  static cmdtest::Outcome Limited(const std::string& args) {
    testsupport::CommandRun r = testsupport::RunCaptured(
        std::string("ulimit -v 40000 && ") + SABRE_BIN_DIR + "/minihost " + args,
        ::testing::TempDir() + "memory_limit_" + std::to_string(getpid()));
    return {static_cast<minihost::RunStatus>(r.ExitCode()), r.out, r.err};
  }
  static std::string* dir_;
};
std::string* MinihostOutOfMemory::dir_ = nullptr;

TEST_F(MinihostOutOfMemory, ModelTooLargeToReadIsAFileError) {
  const auto small = Limited("run '" + Path("empty.mcr") + "' --data '" + Path("small.dat") +
                             "' --out '" + Path("small_out.dat") + "'");
  ASSERT_EQ(small.status, minihost::RunStatus::Ok) << small.err;

  // What does not fit may be the file's mapping or the values read from it.
  auto outOfMemory = [](const std::string& err, const std::string& prefix) {
    return err.rfind(prefix, 0) == 0 &&
           (err == prefix + "not enough memory to read the model\n" ||
            err == prefix + "cannot read the file: Cannot allocate memory\n");
  };
  const auto large = Limited("run '" + Path("empty.mcr") + "' --data '" + Path("large.dat") +
                             "' --out '" + Path("large_out.dat") + "'");
  EXPECT_EQ(large.status, minihost::RunStatus::InputError);
  EXPECT_TRUE(outOfMemory(large.err, "minihost: " + Path("large.dat") + ": ")) << large.err;
  EXPECT_FALSE(cmdtest::FileExists(Path("large_out.dat")));

  const auto macro = Limited("run '" + Path("read.mcr") + "'");
  EXPECT_EQ(macro.status, minihost::RunStatus::InputError);
  EXPECT_TRUE(outOfMemory(macro.err, Path("read.mcr") + ":2: " + Path("large.dat") + ": "))
      << macro.err;
}

TEST_F(MinihostOutOfMemory, DemoTooLargeIsAnErrorWithExitTwo) {
  const auto o = Limited("demo '" + Path("demo") + "' --size 30");
  EXPECT_EQ(o.status, minihost::RunStatus::InputError);
  EXPECT_EQ(o.err, "minihost: demo: not enough memory\n");
  EXPECT_EQ(o.out, "");
}

}  // namespace
