// Helpers shared by the tests: fresh temporary folders and file names of the running test,
// whole files read and written as bytes, text split into lines, and shell commands run with
// their output captured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// A new, empty folder of its own in the temporary folder, named `prefix` and a unique suffix.
inline std::string MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("cannot make a folder " + pattern);
  return buf.data();
}

// A file name of the running test in the temporary folder. Test cases run as parallel
// processes, and other builds may run the same cases at the same time, so the name carries the
// test's name and the process id.
inline std::string TestFilePath(const std::string& prefix, const std::string& tag) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "_" + info->name();
  std::replace(test.begin(), test.end(), '/', '_');  // parameterised names hold slashes
  return ::testing::TempDir() + prefix + test + "_" + std::to_string(getpid()) + "_" + tag + ".txt";
}

// The whole content of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file of its own in the temporary folder holding `content`, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& content, const std::string& prefix = "sabre_test_") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkstemp(buf.data());
    if (fd < 0) throw std::runtime_error("cannot make a file " + pattern);
    close(fd);
    path_ = buf.data();
    WriteFile(path_, content);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// How a shell command ended and what it wrote.
struct CommandRun {
  int waitStatus = -1;  // as std::system returns it
  std::string out, err;
  // The exit code; -1 when the command did not end by exiting.
  int ExitCode() const { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }
};

// Runs a shell command with its standard output and standard error going to the files
// base + ".out" and base + ".err", which are read back and removed.
inline CommandRun RunCaptured(const std::string& command, const std::string& base) {
  const std::string out = base + ".out", err = base + ".err";
  CommandRun r;
  r.waitStatus = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

}  // namespace testsupport
