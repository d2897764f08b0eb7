// minihost: the stand-in host on the command line.
//
//   minihost run JOB.mcr [--data MODEL] [--out RESULT] [format options]
//   minihost demo [DIR] [--size N]
//   minihost info MODEL
//   minihost ui SCRIPT [--data MODEL]
//   minihost gui [--data MODEL] [--root DIR] [--port N] [--open] [read options]
//   minihost plot mohr|stereonet|profile|map|slipprob|dpc-cdf --data RESULT
//                 --out FILE.svg|FILE.png [options]
//   minihost convert IN OUT [format options] [--pieces N]
//   minihost --help | COMMAND --help | --version
//
// MODEL, RESULT, IN and OUT are .dat, .vtu, .pvd or .vtm files, chosen by extension; the format
// options are --zone NAME (the zone a .vtu holds), --compress (zlib blocks in VTK files),
// --vtk-encoding base64|raw (how VTK files hold their arrays), --stress NAME,
// --displacement NAME|A,B,C and --pore-pressure NAME (the VTK arrays read as the stress,
// displacement and pore pressure), --stress-kind total|effective and --nodal (cell values
// averaged to the nodes).
//
// Exit codes: 0 done; 1 an add-on command failed (no result written); 2 a usage error, a file
// that cannot be read or written, or a model too large for the memory.
//
// The command line is parsed by CLI11; each subcommand is one block in main() that names its
// arguments (Positionals, Value, or Rest for one that reads its own) and the function that runs
// it (Runs).
#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "minihost/addon_loader.h"
#include "minihost/convert.h"
#include "minihost/data_formats.h"
#include "minihost/demo.h"
#if SABRE_WEB_PAGE
#include "minihost/page_server.h"
#endif
#include "minihost/host_state.h"
#include "minihost/info.h"
#include "minihost/macro.h"
#include "minihost/ui_session.h"
#include "platform/files.h"
#if SABRE_PICTURES
#include "minihost/plot/demo_pictures.h"
#include "minihost/plot/plot.h"
#endif

namespace {

using minihost::Host;

constexpr int kUsageError = 2;

// A file that cannot be read or written.
int FileError(const std::string& error) {
  std::fprintf(stderr, "minihost: %s\n", error.c_str());
  return kUsageError;
}

// The format options of the run (VTK files: zone, compression, stress array).
minihost::DataFormatOptions formatOptions;

// Reads a data set in the format of the file's name; a model too large for the memory is an
// error of its file.
bool ReadDataInto(const std::string& file, minihost::DataSet* out, std::string* error) {
  try {
    return minihost::ReadDataSetFile(file, *out, *error, formatOptions);
  } catch (const std::bad_alloc&) {
    *error = file + ": not enough memory to read the model";
  } catch (const std::length_error&) {
    *error = file + ": not enough memory to read the model";
  }
  return false;
}

// Reading and writing the host's data set.
bool ReadDataSet(const std::string& file, std::string* error) {
  return ReadDataInto(file, &Host().data, error);
}

bool WriteDataSet(const std::string& file, std::string* error) {
  try {
    return minihost::WriteDataSetFile(file, Host().data, *error, formatOptions);
  } catch (const std::bad_alloc&) {
    *error = file + ": not enough memory to write the model";
  } catch (const std::length_error&) {
    *error = file + ": not enough memory to write the model";
  }
  return false;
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

// ---- The subcommands ------------------------------------------------------------------------

struct RunArgs {
  std::vector<std::string> files;
  std::string data, out;
  minihost::DataFormatOptions format;
};

int RunJob(const RunArgs& a) {
  formatOptions = a.format;
  minihost::Macro macro;
  std::string error;
  if (!minihost::ReadMacroFile(a.files[0], &macro, &error)) return FileError(error);
  SetUpBatchHost();
  if (!a.data.empty() && !ReadDataSet(a.data, &error)) return FileError(error);
  const minihost::RunStatus status = minihost::RunMacro(macro, Hooks());
  if (status != minihost::RunStatus::Ok) return static_cast<int>(status);
  if (!a.out.empty() && !WriteDataSet(a.out, &error)) return FileError(error);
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

struct DemoArgs {
  std::vector<std::string> folders;
  std::string size;
};

// An option's whole number in lo..hi; false with the problem that says what it expects.
bool WholeOption(const char* option, const std::string& text, int lo, int hi, int* out,
                 std::string* problem) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || v < lo || v > hi) {
    *problem = std::string(option) + " expects a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi) + ", not '" + text + "'";
    return false;
  }
  *out = static_cast<int>(v);
  return true;
}

// convert IN OUT: --pieces N, a whole number of at least 1, for a .pvtu.
int RunConvertCommand(const std::vector<std::string>& files,
                      const minihost::DataFormatOptions& format, const std::string& pieces,
                      const std::function<int(const std::string&)>& usage) {
  int n = 0;
  std::string problem;
  if (!pieces.empty() && !WholeOption("--pieces", pieces, 1, 4096, &n, &problem))
    return usage(problem);
  return minihost::RunConvert(files[0], files[1], format, n);
}

int RunDemo(const DemoArgs& a, const std::function<int(const std::string&)>& usage) {
  const std::string dir = a.folders.empty() ? "demo" : a.folders[0];
  // The macro names the input files inside the folder in comma-separated, quoted commands.
  if (dir.find_first_of(",'\"") != std::string::npos)
    return usage("the demo folder '" + dir + "' must not contain commas or quotes");
  minihost::DemoOptions options;
  std::string problem;
  if (!a.size.empty() && !WholeOption("--size", a.size, 2, 1000, &options.size, &problem))
    return usage(problem);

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
#if SABRE_VTK_FILES
  const std::string resultCollection = dir + "/" + minihost::DemoFiles::kResultCollection;
#endif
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
  const auto resultStart = std::chrono::steady_clock::now();
  if (!WriteDataSet(resultFile, &error)) return FileError(error);
  const double resultSeconds = Seconds(resultStart);
#if SABRE_VTK_FILES
  const auto collectionStart = std::chrono::steady_clock::now();
  if (!WriteDataSet(resultCollection, &error)) return FileError(error);
  std::fprintf(stderr, "result written in %.2f s, the VTK collection in %.2f s\n", resultSeconds,
               Seconds(collectionStart));
#else
  std::fprintf(stderr, "result written in %.2f s\n", resultSeconds);
#endif

  const std::string ranges =
      minihost::RangesText(minihost::VariableRanges(Host().data, modelVars), "Result variables");
  std::printf("\n%s", ranges.c_str());
  std::printf("\n%zu zones, %zu variables; macro run in %.2f s\n", Host().data.zones.size(),
              Host().data.varNames.size(), runSeconds);
  std::printf("result: %s (rerun: minihost run %s --data %s --out %s)\n", resultFile.c_str(),
              macroFile.c_str(), modelFile.c_str(), resultFile.c_str());
#if SABRE_VTK_FILES
  std::printf("for ParaView: %s\n", resultCollection.c_str());
#endif

#if SABRE_PICTURES
  minihost::plot::DemoPictureOptions pictures;
  pictures.folder = dir;
  pictures.zone = "Step " + std::to_string(options.steps);
  pictures.faultNode = minihost::DemoFaultNode(options);
  pictures.strike = minihost::demo::kFaultStrike;
  pictures.dip = minihost::demo::kFaultDip;
  pictures.well = "Well-1";
  std::vector<std::string> lines;
  if (!minihost::plot::WriteDemoPictures(Host().data, pictures, &lines, &error))
    return FileError(error);
  std::printf("pictures:\n");
  for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
#endif
  return 0;
}

struct UiArgs {
  std::vector<std::string> scripts;
  std::string data;
};

// The program's version and the version texts the add-ons register with.
std::string VersionText() {
  std::string text = std::string("minihost ") + SABRE_VERSION + "\n";
  for (const char* addOn : {"Sabrevane", "SabrevaneCmd"}) {
    std::string error;
    const size_t before = Host().addOns.size();
    if (!minihost::LoadAddOn(addOn, &error))
      text += std::string(addOn) + ": " + error + "\n";
    else if (Host().addOns.size() > before)
      text += Host().addOns.back().name + " " + Host().addOns.back().versionText + "\n";
  }
  text.pop_back();  // CLI11 ends the text with a newline
  return text;
}

// ---- The command line -----------------------------------------------------------------------

// The subcommands on one CLI11 application: each declares its positional arguments (with the
// count it accepts and the message when another count is given), its options that take a value
// and the function that runs it. Every problem with the command line is a usage error (exit 2)
// whose message names the argument: an unknown command or option, an option without its value,
// the wrong number of arguments.
class CommandLine {
 public:
  CommandLine() : app_("minihost: the stand-in host that runs the Sabrevane add-ons", "minihost") {
    app_.allow_extras();
    // Options begin with '-' on every platform: on Windows a path may begin with '/'.
    app_.allow_windows_style_options(false);
    app_.set_version_flag("--version", VersionText, "Show the version and the add-ons' versions");
    app_.footer(
        "Exit codes: 0 done; 1 an add-on command failed (no result written); 2 a usage error, a "
        "file that cannot be read or written, or a model too large for the memory.");
  }

  class Subcommand {
   public:
    // Positional arguments: at least `min`, at most `max`; otherwise `countProblem`.
    Subcommand& Positionals(const std::string& name, std::vector<std::string>* into,
                            const std::string& description, size_t min, size_t max,
                            const std::string& countProblem) {
      app_->add_option(name, *into, description)->type_name("");
      countChecks_.push_back(
          [=] { return into->size() < min || into->size() > max ? countProblem : ""; });
      return *this;
    }
    // An option with a value, --name VALUE or --name=VALUE.
    Subcommand& Value(const std::string& name, std::string* into, const std::string& valueName,
                      const std::string& description) {
      CLI::Option* option = app_->add_option(name, *into, description)->expected(0, 1);
      option->type_name(valueName);
      checks_.push_back([=] {
        return option->count() > 0 && into->empty() ? name + " needs a value" : std::string();
      });
      return *this;
    }
    // A switch without a value.
    Subcommand& Flag(const std::string& name, bool* into, const std::string& description) {
      app_->add_flag(name, *into, description);
      return *this;
    }
    // The options of the VTK files read and written: --zone, --compress, --vtk-encoding, and
    // those of the files read (ReadOptions).
    Subcommand& FormatOptions(minihost::DataFormatOptions* into) {
      auto encoding = std::make_shared<std::string>();
      checks_.push_back([encoding, into]() -> std::string {
        if (encoding->empty() || minihost::VtkEncodingOf(*encoding, &into->write.encoding))
          return "";
        return "--vtk-encoding expects base64 or raw, not '" + *encoding + "'";
      });
      return Value("--zone", &into->write.zone, "NAME",
                   "the zone a .vtu holds (default: last step)")
          .Flag("--compress", &into->write.compress, "zlib-compressed arrays in VTK files")
          .Value("--vtk-encoding", encoding.get(), "base64|raw",
                 "arrays of VTK files as base64 text (default) or raw appended bytes")
          .ReadOptions(into);
    }
    // What a data set read is taken as: --stress, --displacement, --pore-pressure (VTK arrays),
    // --stress-kind and --nodal (every format). What the reader chose goes to standard error.
    Subcommand& ReadOptions(minihost::DataFormatOptions* into) {
      into->read.note = [](const std::string& line) {
        std::fprintf(stderr, "minihost: %s\n", line.c_str());
      };
      checks_.push_back([into] {
        const std::string& kind = into->stressKind;
        return kind.empty() || kind == "total" || kind == "effective"
                   ? std::string()
                   : "--stress-kind expects total or effective, not '" + kind + "'";
      });
      return Value("--stress", &into->read.stressArray, "NAME", "the VTK array read as the stress")
          .Value("--displacement", &into->read.displacementArray, "NAME|A,B,C",
                 "the VTK vector (or three scalars) read as the displacement")
          .Value("--pore-pressure", &into->read.porePressureArray, "NAME",
                 "the VTK array read as the pore pressure")
          .Value("--stress-kind", &into->stressKind, "total|effective",
                 "whether the stresses read are total or effective")
          .Flag("--nodal", &into->nodal, "average cell-centred variables to the nodes");
    }
    // Every word after the subcommand, for a subcommand that reads its own options (its help
    // included).
    Subcommand& Rest(std::vector<std::string>* into) {
      app_->prefix_command();
      app_->set_help_flag();
      rest_ = into;
      return *this;
    }
    Subcommand& Runs(std::function<int()> run) {
      run_ = std::move(run);
      return *this;
    }

   private:
    friend class CommandLine;
    CLI::App* app_ = nullptr;
    std::vector<std::function<std::string()>> checks_, countChecks_;
    std::vector<std::string>* rest_ = nullptr;
    std::function<int()> run_;
  };

  // `synopsis` is the usage line after "minihost " shown with usage errors.
  Subcommand& Add(const std::string& name, const std::string& synopsis,
                  const std::string& description) {
    commands_.push_back(std::make_unique<Subcommand>());
    Subcommand& c = *commands_.back();
    c.app_ = app_.add_subcommand(name, description);
    c.app_->allow_extras();
    usage_ += "  minihost " + synopsis + "\n";
    return c;
  }

  // Prints the problem and the usage lines; the usage error's exit code.
  int Usage(const std::string& problem) const {
    std::fprintf(stderr, "minihost: %s\nusage:\n%s", problem.c_str(), usage_.c_str());
    return kUsageError;
  }

  int Run(int argc, char** argv) {
    try {
      app_.parse(argc, argv);
    } catch (const CLI::Success& done) {  // --help, --version
      return app_.exit(done);
    } catch (const CLI::ParseError& e) {
      return Usage(e.what());
    }
    if (std::string problem = Unknown(app_.remaining(), "command"); !problem.empty()) {
      if (app_.remaining().front() == "help") {
        std::printf("%s", app_.help().c_str());
        return 0;
      }
      return Usage(problem);
    }
    for (const auto& c : commands_) {
      if (!c->app_->parsed()) continue;
      if (c->rest_) {
        *c->rest_ = c->app_->remaining();
      } else if (std::string problem = Unknown(c->app_->remaining(), "argument");
                 !problem.empty()) {
        return Usage(problem);
      }
      for (const auto* checks : {&c->checks_, &c->countChecks_})
        for (const auto& check : *checks)
          if (std::string problem = check(); !problem.empty()) return Usage(problem);
      try {
        return c->run_();
      } catch (const std::bad_alloc&) {
      } catch (const std::length_error&) {
      }
      std::fprintf(stderr, "minihost: %s: not enough memory\n", c->app_->get_name().c_str());
      return kUsageError;
    }
    return Usage("no command given");
  }

 private:
  // The first argument nobody took, as a problem: an option, a command at the top, or a word
  // that a subcommand without (or with all its) positional arguments did not take.
  static std::string Unknown(const std::vector<std::string>& left, const std::string& what) {
    for (const std::string& a : left) {
      if (a == "--") continue;
      if (a.size() > 1 && a[0] == '-') return "unknown option " + a;
      if (!what.empty()) return "unknown " + what + " '" + a + "'";
    }
    return "";
  }

  CLI::App app_;
  std::string usage_;
  std::vector<std::unique_ptr<Subcommand>> commands_;
};

}  // namespace

int main(int argc, char** rawArgv) {
  // The arguments as UTF-8 on every platform (paths in any script).
  std::vector<std::string> args = platform::Utf8Arguments(argc, rawArgv);
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  char** argv = pointers.data();

  CommandLine cli;

  RunArgs run;
  cli.Add("run",
          "run JOB.mcr [--data MODEL] [--out RESULT] [--zone NAME] [--compress] "
          "[--vtk-encoding base64|raw] [--stress NAME] [--displacement NAME] "
          "[--pore-pressure NAME] [--stress-kind KIND] [--nodal]",
          "Run a macro against the data set")
      .Positionals("JOB.mcr", &run.files, "the macro file", 1, 1, "run expects one macro file")
      .Value("--data", &run.data, "MODEL", "read this data set (.dat, .vtu, .pvd, .vtm) first")
      .Value("--out", &run.out, "RESULT",
             "write the data set (.dat, .vtu, .pvd, .vtm) after the last line")
      .FormatOptions(&run.format)
      .Runs([&] { return RunJob(run); });

  DemoArgs demo;
  cli.Add("demo", "demo [DIR] [--size N]",
          "Build the demo model and its inputs in DIR (default demo), run every command on them")
      .Positionals("DIR", &demo.folders, "the folder", 0, 1, "demo expects at most one folder")
      .Value("--size", &demo.size, "N", "elements along each edge of each block, 2 to 1000")
      .Runs([&] { return RunDemo(demo, [&](const std::string& p) { return cli.Usage(p); }); });

  std::vector<std::string> infoFiles;
  bool infoRanges = false;
  minihost::DataFormatOptions infoFormat;
  cli.Add("info",
          "info MODEL [--ranges] [--stress NAME] [--displacement NAME] [--pore-pressure NAME] "
          "[--stress-kind KIND] [--nodal]",
          "List the zones and variables of a data file")
      .Positionals("MODEL", &infoFiles, "the data file (.dat, .vtu, .pvd, .vtm)", 1, 1,
                   "info expects one data file")
      .Flag("--ranges", &infoRanges,
            "also the minimum and maximum of every variable (-999 and -9999 left out)")
      .ReadOptions(&infoFormat)
      .Runs([&] { return minihost::RunInfo(infoFiles[0], infoRanges, infoFormat); });

  UiArgs ui;
  cli.Add("ui", "ui SCRIPT [--data MODEL]",
          "Drive the interactive add-on with a script of dialog events")
      .Positionals("SCRIPT", &ui.scripts, "the script, one event per line", 1, 1,
                   "ui expects one script")
      .Value("--data", &ui.data, "MODEL", "read this data set (.dat, .vtu, .pvd, .vtm) first")
      .Runs([&] { return minihost::RunUiSession(ui.scripts[0], ui.data); });

#if SABRE_WEB_PAGE
  minihost::GuiOptions gui;
  std::string guiPort;
  cli.Add("gui",
          "gui [--data MODEL] [--root DIR] [--port N] [--open] [--stress NAME] "
          "[--displacement NAME] [--pore-pressure NAME] [--stress-kind KIND] [--nodal]",
          "Serve the interactive add-on's dialog to a web page on 127.0.0.1")
      .Value("--data", &gui.data, "MODEL", "read this data set first (.dat, .vtu, .pvd or .vtm)")
      .Value("--root", &gui.root, "DIR", "the folder the file choices show (default: this one)")
      .Value("--port", &guiPort, "N", "the port (default: one the system chooses)")
      .Flag("--open", &gui.open, "start the default browser on the page")
      // For --data and every load of the page.
      .ReadOptions(&gui.format)
      .Runs([&] {
        if (!guiPort.empty()) {
          char* end = nullptr;
          const long port = std::strtol(guiPort.c_str(), &end, 10);
          if (end == guiPort.c_str() || *end != '\0' || port < 1 || port > 65535)
            return cli.Usage("--port expects a port number from 1 to 65535, not '" + guiPort + "'");
          gui.port = static_cast<int>(port);
        }
        return minihost::RunGui(gui);
      });
#endif

#if SABRE_PICTURES
  // Reads its own options: the kind of picture and the kind's options.
  std::vector<std::string> plot;
  cli.Add("plot",
          "plot mohr|stereonet|profile|map|slipprob|dpc-cdf --data RESULT --out FILE.svg|FILE.png "
          "[options]",
          "Draw a picture of a result as SVG or PNG (minihost plot --help for the kinds)")
      .Rest(&plot)
      .Runs([&] { return minihost::plot::RunPlot(plot, ReadDataInto); });
#endif

  std::vector<std::string> convertFiles;
  minihost::DataFormatOptions convertFormat;
  std::string convertPieces;
  cli.Add("convert",
          "convert IN OUT [--zone NAME] [--compress] [--vtk-encoding base64|raw] [--stress NAME] "
          "[--displacement NAME] [--pore-pressure NAME] [--stress-kind KIND] [--nodal] "
          "[--pieces N]",
          "Write a data set in another format (.dat, .vtu, .pvd, .vtm, .pvtu, chosen by "
          "extension)")
      .Positionals("IN OUT", &convertFiles, "the data set read and the one written", 2, 2,
                   "convert expects an input and an output file")
      .FormatOptions(&convertFormat)
      .Value("--pieces", &convertPieces, "N", "a .pvtu of N pieces for parallel readers")
      .Runs([&] {
        return RunConvertCommand(convertFiles, convertFormat, convertPieces,
                                 [&](const std::string& p) { return cli.Usage(p); });
      });

  return cli.Run(argc, argv);
}
