// Helpers shared by the tests: fresh temporary folders and file names of the running test,
// whole files read and written as bytes, text split into lines, and shell commands run with
// their output captured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef near  // old keywords windows.h defines; tests use the words as names
#undef far
#else
#include <sys/wait.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// SABRE_UNDER_ASAN is defined in a build with the address sanitizer, whose allocator and
// memory limits some tests must step around.
#if defined(__SANITIZE_ADDRESS__)
#define SABRE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SABRE_UNDER_ASAN 1
#endif
#endif

namespace testsupport {

// A name in the temporary folder, `prefix` and a suffix no other process or call uses.
inline std::string UniqueTempName(const std::string& prefix) {
  static unsigned counter = 0;
  static const unsigned seed = static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ (getpid() * 2654435761u));
  const std::string suffix = std::to_string(getpid()) + "_" + std::to_string(seed % 1000003u) +
                             "_" + std::to_string(counter++);
  return (std::filesystem::temp_directory_path() / (prefix + suffix)).string();
}

// A new, empty folder of its own in the temporary folder, named `prefix` and a unique suffix.
inline std::string MakeTempDir(const std::string& prefix) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string dir = UniqueTempName(prefix);
    std::error_code ec;
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  throw std::runtime_error("cannot make a folder " + prefix + " in the temporary folder");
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

// The whole content of a file; empty when it cannot be read. Paths are UTF-8 text.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(std::filesystem::u8path(path), std::ios::binary);
  out << text;
}

// Console text as the tests compare it: standard output and standard error are text streams,
// which end lines with CR LF on Windows.
inline std::string ConsoleText(std::string text) {
#ifdef _WIN32
  size_t w = 0;
  for (size_t r = 0; r < text.size(); ++r)
    if (!(text[r] == '\r' && r + 1 < text.size() && text[r + 1] == '\n')) text[w++] = text[r];
  text.resize(w);
#endif
  return text;
}

// The same for a path object (which on Windows does not turn into text by itself).
template <typename P, typename = std::enable_if_t<std::is_same_v<P, std::filesystem::path>>>
std::string ReadFile(const P& path) {
  return ReadFile(path.u8string());
}
template <typename P, typename = std::enable_if_t<std::is_same_v<P, std::filesystem::path>>>
void WriteFile(const P& path, const std::string& text) {
  WriteFile(path.u8string(), text);
}

// A file of its own in the temporary folder holding `content`, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& content, const std::string& prefix = "sabre_test_") {
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::string name = UniqueTempName(prefix);
      std::error_code ec;
      if (!std::filesystem::exists(name, ec)) path_ = name;
    }
    if (path_.empty()) throw std::runtime_error("cannot make a file " + prefix);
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
  int waitStatus = -1;  // as std::system returns it (Windows: the exit code)
  std::string out, err;
  // The exit code; -1 when the command did not end by exiting.
  int ExitCode() const {
#ifdef _WIN32
    return waitStatus;
#else
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
#endif
  }
};

#ifdef _WIN32
// The words of a command written for a POSIX shell: blanks separate them, '...' quotes
// literally, "..." quotes with \" and \\ escapes. Enough for the program-and-arguments commands the
// tests run.
inline std::vector<std::string> ShellWords(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const size_t end = command.find('\'', i + 1);
      word += command.substr(i + 1, end - i - 1);
      i = end == std::string::npos ? command.size() : end;
    } else if (c == '"') {
      for (++i; i < command.size() && command[i] != '"'; ++i) {
        if (command[i] == '\\' && i + 1 < command.size() &&
            (command[i + 1] == '"' || command[i + 1] == '\\'))
          ++i;
        word += command[i];
      }
    } else {  // a backslash outside quotes stays: it separates the folders of Windows paths
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

inline std::wstring WideText(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

// One argument quoted for the Windows command line (the rules the C runtime parses it by).
inline std::wstring QuotedArgument(const std::wstring& arg) {
  std::wstring q = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    q.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    q += c;
  }
  q.append(backslashes * 2, L'\\');
  return q + L"\"";
}

// Runs the program and arguments of a shell-style command with standard output and standard
// error going to the files base + ".out" and base + ".err", which are read back and removed.
inline CommandRun RunCaptured(const std::string& command, const std::string& base) {
  const std::string out = base + ".out", err = base + ".err";
  CommandRun r;
  std::wstring line;
  for (const std::string& w : ShellWords(command))
    line += (line.empty() ? L"" : L" ") + QuotedArgument(WideText(w));
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE o = CreateFileW(WideText(out).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE e = CreateFileW(WideText(err).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = o;
  si.hStdError = e;
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    r.waitStatus = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(o);
  CloseHandle(e);
  r.out = ConsoleText(ReadFile(out));
  r.err = ConsoleText(ReadFile(err));
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}
#else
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
#endif

}  // namespace testsupport
