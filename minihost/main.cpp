// minihost: the stand-in host on the command line.
//
//   minihost run JOB.mcr [--data MODEL.dat] [--out RESULT.dat]
//   minihost demo [DIR] [--size N]
//   minihost info MODEL.dat
//   minihost ui SCRIPT [--data MODEL.dat]
//
// Exit codes: 0 done; 1 an add-on command failed (no result written); 2 a usage error or a
// file that cannot be read or written.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "minihost/addon_loader.h"
#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "minihost/info.h"
#include "minihost/macro.h"
#include "minihost/ui_session.h"
#include "platform/files.h"

namespace {

using minihost::Host;

constexpr int kUsageError = 2;

const char kUsage[] =
    "usage:\n"
    "  minihost run JOB.mcr [--data MODEL.dat] [--out RESULT.dat]\n"
    "  minihost demo [DIR] [--size N]\n"
    "  minihost info MODEL.dat\n"
    "  minihost ui SCRIPT [--data MODEL.dat]\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "minihost: %s\n%s", problem.c_str(), kUsage);
  return kUsageError;
}

// A file that cannot be read or written.
int FileError(const std::string& error) {
  std::fprintf(stderr, "minihost: %s\n", error.c_str());
  return kUsageError;
}

// Reading and writing the host's data set.
bool ReadDataSet(const std::string& file, std::string* error) {
  return minihost::ReadDataFile(file, Host().data, *error);
}

bool WriteDataSet(const std::string& file, std::string* error) {
  return minihost::WriteDataFile(file, Host().data, *error);
}

minihost::MacroHooks Hooks() {
  minihost::MacroHooks hooks;
  hooks.readDataSet = ReadDataSet;
  hooks.writeDataSet = WriteDataSet;
  return hooks;
}

// Batch runs: error dialogs go to standard error; a progress bar only on a terminal.
void SetUpBatchHost() {
  Host().echoMessages = true;
  Host().progressBar = platform::IsTerminal(stderr);
}

// Options after the first positional arguments: --name VALUE pairs.
struct Options {
  std::vector<std::string> positional;
  std::string data, out;
  int size = 0;
};

bool ParseOptions(int argc, char** argv, bool allowData, bool allowOut, bool allowSize, Options* o,
                  std::string* problem) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) {
        *problem = a + " needs a value";
        return false;
      }
      *into = argv[++i];
      return true;
    };
    if (a == "--data" && allowData) {
      if (!value(&o->data)) return false;
    } else if (a == "--out" && allowOut) {
      if (!value(&o->out)) return false;
    } else if (a == "--size" && allowSize) {
      std::string text;
      if (!value(&text)) return false;
      char* end = nullptr;
      const long v = std::strtol(text.c_str(), &end, 10);
      if (end == text.c_str() || *end != '\0' || v < 2 || v > 1000) {
        *problem = "--size expects a whole number from 2 to 1000, not '" + text + "'";
        return false;
      }
      o->size = static_cast<int>(v);
    } else if (a.size() > 1 && a[0] == '-') {
      *problem = "unknown option " + a;
      return false;
    } else {
      o->positional.push_back(a);
    }
  }
  return true;
}

int RunJob(int argc, char** argv) {
  Options o;
  std::string problem;
  if (!ParseOptions(argc, argv, true, true, false, &o, &problem)) return Usage(problem);
  if (o.positional.size() != 1) return Usage("run expects one macro file");
  minihost::Macro macro;
  std::string error;
  if (!minihost::ReadMacroFile(o.positional[0], &macro, &error)) return FileError(error);
  SetUpBatchHost();
  if (!o.data.empty() && !ReadDataSet(o.data, &error)) return FileError(error);
  const minihost::RunStatus status = minihost::RunMacro(macro, Hooks());
  if (status != minihost::RunStatus::Ok) return static_cast<int>(status);
  if (!o.out.empty() && !WriteDataSet(o.out, &error)) return FileError(error);
  return 0;
}

bool MakeFolder(const std::string& path, std::string* error) {
  std::string partial;
  size_t at = 0;
  while (at != std::string::npos) {
    do ++at;
    while (at < path.size() && !platform::IsPathSeparator(path[at]));
    if (at >= path.size()) at = std::string::npos;
    partial = path.substr(0, at);
    if (partial.empty()) continue;
    if (!platform::MakeDirectory(partial)) {
      *error = partial + ": cannot create the folder: " + std::strerror(errno);
      return false;
    }
  }
  if (!platform::IsDirectory(path)) {
    *error = path + ": not a folder";
    return false;
  }
  return true;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int RunDemo(int argc, char** argv) {
  Options o;
  std::string problem;
  if (!ParseOptions(argc, argv, false, false, true, &o, &problem)) return Usage(problem);
  if (o.positional.size() > 1) return Usage("demo expects at most one folder");
  const std::string dir = o.positional.empty() ? "demo" : o.positional[0];
  // The macro names the input files inside the folder in comma-separated, quoted commands.
  if (dir.find_first_of(",'\"") != std::string::npos)
    return Usage("the demo folder '" + dir + "' must not contain commas or quotes");
  minihost::DemoOptions options;
  if (o.size > 0) options.size = o.size;

  std::string error;
  if (!MakeFolder(dir, &error)) return FileError(error);
  SetUpBatchHost();
  const auto start = std::chrono::steady_clock::now();
  minihost::BuildDemoDataSet(options, &Host().data);
  if (!minihost::WriteDemoInputs(options, dir, &error)) return FileError(error);
  const size_t modelVars = Host().data.varNames.size();
  const int64_t nodes = Host().data.zones.empty() ? 0 : Host().data.zones[0].iMax;
  const std::string modelFile = dir + "/" + minihost::DemoFiles::kModel;
  const std::string resultFile = dir + "/" + minihost::DemoFiles::kResult;
  const std::string macroFile = dir + "/" + minihost::DemoFiles::kMacro;
  if (!WriteDataSet(modelFile, &error)) return FileError(error);
  std::fprintf(stderr, "demo model: %lld nodes, %zu steps, written to %s in %.2f s\n",
               static_cast<long long>(nodes), Host().data.zones.size(), dir.c_str(),
               Seconds(start));

  minihost::Macro macro;
  if (!minihost::ReadMacroFile(macroFile, &macro, &error)) return FileError(error);
  const auto runStart = std::chrono::steady_clock::now();
  const minihost::RunStatus status = minihost::RunMacro(macro, Hooks());
  if (status != minihost::RunStatus::Ok) return static_cast<int>(status);
  const double runSeconds = Seconds(runStart);
  if (!WriteDataSet(resultFile, &error)) return FileError(error);

  std::printf("\nResult variables (values -999 and -9999 left out):\n");
  std::printf("  %-30s %14s %14s  %s\n", "variable", "min", "max", "zones");
  for (const minihost::VarRange& r : minihost::VariableRanges(Host().data, modelVars)) {
    const std::string where = std::to_string(r.zones) + (r.onSteps ? " steps" : " surface zones");
    if (r.any)
      std::printf("  %-30s %14.6g %14.6g  %s\n", r.name.c_str(), r.min, r.max, where.c_str());
    else
      std::printf("  %-30s %14s %14s  %s\n", r.name.c_str(), "-", "-", where.c_str());
  }
  std::printf("\n%zu zones, %zu variables; macro run in %.2f s\n", Host().data.zones.size(),
              Host().data.varNames.size(), runSeconds);
  std::printf("result: %s (rerun: minihost run %s --data %s --out %s)\n", resultFile.c_str(),
              macroFile.c_str(), modelFile.c_str(), resultFile.c_str());
  return 0;
}

int RunInfoCommand(int argc, char** argv) {
  if (argc != 3) return Usage("info expects one data file");
  return minihost::RunInfo(argv[2]);
}

int RunUi(int argc, char** argv) {
  Options o;
  std::string problem;
  if (!ParseOptions(argc, argv, true, false, false, &o, &problem)) return Usage(problem);
  if (o.positional.size() != 1) return Usage("ui expects one script");
  // The interactive add-on driven by a script of events.
  return minihost::RunUiSession(o.positional[0], o.data);
}

}  // namespace

int main(int argc, char** rawArgv) {
  // The arguments as UTF-8 on every platform (paths in any script).
  std::vector<std::string> args = platform::Utf8Arguments(argc, rawArgv);
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  char** argv = pointers.data();
  if (argc < 2) return Usage("no command given");
  const std::string command = argv[1];
  if (command == "run") return RunJob(argc, argv);
  if (command == "demo") return RunDemo(argc, argv);
  if (command == "info") return RunInfoCommand(argc, argv);
  if (command == "ui") return RunUi(argc, argv);
  if (command == "--help" || command == "-h" || command == "help") {
    std::printf("%s", kUsage);
    return 0;
  }
  return Usage("unknown command '" + command + "'");
}
