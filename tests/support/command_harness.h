// Helpers of the command add-on tests: running macro text in this process against the built
// add-on library with the console captured, running the built minihost program, and reading
// values back from the data sets it writes.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "minihost/addon_loader.h"
#include "minihost/dataset.h"
#include "minihost/host_state.h"
#include "minihost/macro.h"
#include "platform/library.h"
#include "tests/support/test_support.h"

namespace cmdtest {

using testsupport::Lines;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Folders made by ScratchDir in this process; removed when it ends.
inline std::vector<std::string>& ScratchDirs() {
  static std::vector<std::string>* dirs = [] {
    std::atexit([] {
      for (const std::string& d : ScratchDirs()) {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
        if (ec) std::fprintf(stderr, "cannot remove %s\n", d.c_str());
      }
    });
    return new std::vector<std::string>;
  }();
  return *dirs;
}

// Standard output and standard error of a stretch of code, through temporary files.
class Capture {
 public:
  Capture() {
    std::fflush(stdout);
    std::fflush(stderr);
    // Files of their own rather than std::tmpfile, which on Windows makes its files in the
    // root folder and may fail there.
    out_ = Open(&outName_);
    err_ = Open(&errName_);
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    dup2(fileno(out_), 1);
    dup2(fileno(err_), 2);
  }
  // Restores the streams; returns what was written.
  void Finish(std::string* out, std::string* err) {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    *out = Read(out_);
    *err = Read(err_);
    std::remove(outName_.c_str());
    std::remove(errName_.c_str());
  }

 private:
  static std::FILE* Open(std::string* name) {
    *name = testsupport::UniqueTempName("sabre_capture_");
    std::FILE* f = std::fopen(name->c_str(), "w+b");
    if (f == nullptr) throw std::runtime_error("cannot make a file " + *name);
    return f;
  }
  static std::string Read(std::FILE* f) {
    std::string s;
    std::rewind(f);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
    std::fclose(f);
    return testsupport::ConsoleText(s);
  }
  std::string outName_, errName_;
  std::FILE* out_;
  std::FILE* err_;
  int savedOut_, savedErr_;
};

struct Outcome {
  minihost::RunStatus status;
  std::string out, err;
};

// The built command add-on, loaded once into this process.
inline void LoadCommandAddOn() {
  std::string error;
  ASSERT_TRUE(minihost::LoadAddOn(
      std::string(SABRE_LIB_DIR) + "/" + platform::LibraryFileName("SabrevaneCmd"), &error))
      << error;
}

// Quotes a command for $!ADDONCOMMAND.
inline std::string Quote(const std::string& command) {
  std::string q = "'";
  for (char c : command) {
    if (c == '\'') q += '\\';
    q += c;
  }
  return q + "'";
}

// Runs the commands addressed to SabrevaneCmd against the host's current data set.
inline Outcome RunCommands(const std::vector<std::string>& commands) {
  std::string text = "#!MC 1410\n";
  for (const std::string& c : commands)
    text += "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND=" + Quote(c) + "\n";
  minihost::Macro macro;
  std::string error;
  EXPECT_TRUE(minihost::ParseMacro(text, "job.mcr", &macro, &error)) << error;
  Outcome o;
  Capture capture;
  o.status = minihost::RunMacro(macro, {});
  capture.Finish(&o.out, &o.err);
  return o;
}

// Runs the built minihost program with arguments (already quoted for the shell).
inline Outcome RunMinihost(const std::string& args) {
  const std::string base = ::testing::TempDir() + "minihost_" + std::to_string(getpid());
  testsupport::CommandRun r =
      testsupport::RunCaptured(std::string(SABRE_BIN_DIR) + "/minihost " + args, base);
  Outcome o;
  o.status = static_cast<minihost::RunStatus>(r.ExitCode());
  o.out = std::move(r.out);
  o.err = std::move(r.err);
  return o;
}

// Runs dir/job.mcr with the built minihost on the data file `data` of the folder, writing
// dir/out.dat.
inline Outcome RunJobInFolder(const std::string& dir, const std::string& data = "model.dat") {
  return RunMinihost("run '" + dir + "/job.mcr' --data '" + dir + "/" + data + "' --out '" + dir +
                     "/out.dat'");
}

// A fresh, empty folder of this test process (parallel test processes get their own).
inline std::string ScratchDir(const std::string& name) {
  const std::string dir = ::testing::TempDir() + name + "_" + std::to_string(getpid());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  EXPECT_TRUE(std::filesystem::create_directories(dir, ec)) << dir << ": " << ec.message();
  ScratchDirs().push_back(dir);
  return dir;
}

inline bool FileExists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// The value at `index` of a variable in a zone of a data set read back; NAN, and a failed
// expectation, when the data set has no such variable.
inline double Value(const minihost::DataSet& d, const std::string& name, int zone, int index) {
  const int32_t v = d.FindVar(name);
  EXPECT_GE(v, 0) << name;
  return v < 0 ? NAN : d.zones[zone].vars[v].data->values[index];
}

}  // namespace cmdtest
