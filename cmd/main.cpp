// The command add-on SabrevaneCmd: registration with the host and the handler of its macro
// commands. A command is a comma-separated text: the command word, then its arguments in a
// fixed order, then the optional trailing arguments added since (common/page_schema.h). The
// handler checks the model, stores the arguments in the parameter set, checks a named input file,
// and runs the load step and the computation of the command.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cmd/computations.h"
#include "common/addon.h"
#include "common/entry_guard.h"
#include "common/globals.h"
#include "common/page_schema.h"
#include "common/slip_probability_settings.h"
#include "common/utilities.h"
#include "host/tecutil.h"
#include "kernels/numerics.h"
#include "platform/files.h"

#ifndef SABRE_AUTHOR
#define SABRE_AUTHOR "Sabrevane developers"
#endif

namespace {

AddOn_pa AddOnID = nullptr;

constexpr int kCommandWordSize = 32;
const char kErrorText[] = "Error processing macro command";

// Re-entrant tokenizer: a token is a maximal run of non-delimiters; runs of delimiters are
// skipped; the end of the text yields no token. Splits the text in place.
char* strtok_s(char* text, const char* delimiters, char** state) {
  char* p = text != nullptr ? text : *state;
  if (p == nullptr) return nullptr;
  p += std::strspn(p, delimiters);
  if (*p == '\0') {
    *state = p;
    return nullptr;
  }
  char* end = p + std::strcspn(p, delimiters);
  if (*end != '\0') {
    *end = '\0';
    *state = end + 1;
  } else {
    *state = end;
  }
  return p;
}

// White space and characters outside printable ASCII count as blank at either end.
bool IsBlankOrUnprintable(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= 0x20 || u >= 0x7F;
}

std::string rtrim(const std::string& s) {
  size_t end = s.size();
  while (end > 0 && IsBlankOrUnprintable(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string ltrim(const std::string& s) {
  size_t begin = 0;
  while (begin < s.size() && IsBlankOrUnprintable(s[begin])) ++begin;
  return s.substr(begin);
}

// A copy of the text without leading and trailing blanks and unprintable characters.
std::string trim(const char* text) {
  return ltrim(rtrim(text));
}

// A real read as "%lf" reads it: leading blanks skipped, trailing text ignored. scanf takes
// the longest text that begins a number and refuses it when that text is not a whole number
// ("0x", "1e+", "infin"), where strtod stops before it; done here rather than by sscanf, since
// C libraries differ on such text.
bool ParseReal(const char* text, double* value) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  char* endText = nullptr;
  const double v = std::strtod(p, &endText);
  const char* end = endText;
  if (end == p) return false;
  const char* s = (*p == '+' || *p == '-') ? p + 1 : p;
  const auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  if (lower(s[0]) == 'i' || lower(s[0]) == 'n') {
    if (end == s + 3 && lower(s[0]) == 'i') {  // "inf" that goes on as a part of "infinity"
      const char* rest = "inity";
      size_t k = 0;
      while (rest[k] != '\0' && lower(end[k]) == rest[k]) ++k;
      if (k > 0) return false;
    }
    if (end == s + 3 && lower(s[0]) == 'n' && *end == '(') return false;  // "nan(" unclosed
  } else {
    const bool hex = s[0] == '0' && lower(s[1]) == 'x';
    if (hex && end == s + 1) return false;  // "0x" without digits
    const char mark = hex ? 'p' : 'e';
    bool hasExponent = false;
    for (const char* q = s; q < end; ++q) hasExponent |= lower(*q) == mark;
    if (!hasExponent && lower(*end) == mark) return false;  // an exponent without digits
  }
  *value = v;
  return true;
}

// An integer in the manner of "%d"; a number outside the 32-bit range does not parse.
bool ParseInt(const char* text, int32_t* value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

// Reads the arguments of one command from the remaining tokens. Values are collected first and
// stored only when the whole command has been read, so that a rejected command (too few
// arguments, a name that does not fit) leaves the parameter set as it was. A later optional
// argument may depend on a switch given earlier in the same command: Pending() answers the
// value that the switch will have.
class ArgReader {
 public:
  ArgReader(char** state, const std::string& command) : state_(state), command_(command) {}

  bool Real(double* field) {
    const char* token = Next();
    if (token == nullptr) return false;
    double v;
    if (ParseReal(token, &v)) reals_.push_back({field, v});
    return true;
  }

  bool Int(int32_t* field) {
    const char* token = Next();
    if (token == nullptr) return false;
    int32_t v;
    if (ParseInt(token, &v)) ints_.push_back({field, v});
    return true;
  }

  // An integer that selects the form of the command and has no field of its own: it must parse.
  bool Mode(int32_t* mode) {
    const char* token = Next();
    if (token == nullptr) return false;
    if (!ParseInt(token, mode)) {
      ConsoleLine("The mode of command " + command_ + " is not an integer!");
      failed_ = true;
      return false;
    }
    return true;
  }

  // The page's own arguments, in the order of its parameter table; an argument that depends on
  // switches is read only when one of them is 1 in this command.
  bool PageArgs(int page) {
    for (const PageParam* p : CommandArguments(page)) {
      bool wanted = p->onlyWith[0] == 0;
      for (int toggle : p->onlyWith)
        if (toggle != 0 && Pending(&gl_toggle[toggle]) == 1) wanted = true;
      if (!wanted) continue;
      if (!(p->integer ? Int(p->integer) : Real(p->real))) return false;
    }
    return true;
  }

  // The optional trailing arguments of the command: those the macro gives are read like the
  // others, those it leaves out take their initial values (not the values of an earlier
  // command), so a macro written before an argument was added runs as it always did. A token
  // that is not a number counts as left out too: such a macro may end in text that was ignored.
  void Trailing(const char* word) {
    bool ended = false;
    for (const PageParam* p : TrailingArguments(word)) {
      bool wanted = p->onlyWith[0] == 0;
      for (int toggle : p->onlyWith)
        if (toggle != 0 && Pending(&gl_toggle[toggle]) == 1) wanted = true;
      if (!wanted) continue;
      const char* token = ended ? nullptr : Next();
      ended = token == nullptr;
      if (p->integer) {
        int32_t v = static_cast<int32_t>(p->initial);
        if (!ended && !ParseInt(token, &v)) v = static_cast<int32_t>(p->initial);
        ints_.push_back({p->integer, v});
      } else {
        double v = p->initial;
        if (!ended && !ParseReal(token, &v)) v = p->initial;
        reals_.push_back({p->real, v});
      }
    }
  }

  // The trend and plunge of the model X and Y axes; parallel or opposite axes define no frame
  // and reject the command.
  bool Axes() {
    if (!(Real(&gl_xyz_dir[0]) && Real(&gl_xyz_dir[1]) && Real(&gl_xyz_dir[2]) &&
          Real(&gl_xyz_dir[3])))
      return false;
    double axes[6];
    for (int i = 0; i < 6; ++i) axes[i] = std::fmod(PendingReal(&gl_xyz_dir[i]), 360.0);
    if (axes_parallel(axes)) {
      ConsoleLine(ParallelAxesMessage(axes, " of command " + command_) + "!");
      failed_ = true;
      return false;
    }
    return true;
  }

  // A path or name, trimmed; it must fit its field with the terminator.
  // label: the start of its echo line; what: how the rejection of a long text names it.
  bool Text(char* field, size_t size, const char* label, const char* what) {
    const char* token = Next();
    if (token == nullptr) return false;
    std::string value = trim(token);
    if (value.size() >= size) {
      ConsoleLine(std::string(what) + " of command " + command_ + " is longer than " +
                  std::to_string(size - 1) + " characters!");
      failed_ = true;
      return false;
    }
    texts_.push_back({field, std::move(value), label});
    return true;
  }
  bool Path() { return Text(gl_FileName, sizeof gl_FileName, "input file: ", "Input file name"); }

  // The next token as it stands (null when there is none), for arguments with a reader of
  // their own; such a command stores its values through Later().
  const char* Token() { return Next(); }
  // Rejects the command with a line that says why.
  bool Fail(const std::string& why) {
    ConsoleLine(why);
    failed_ = true;
    return false;
  }
  // Work done by Commit() after the values read.
  void Later(std::function<void()> store) { later_.push_back(std::move(store)); }

  double PendingReal(const double* field) const {
    double v = *field;
    for (const auto& p : reals_)
      if (p.field == field) v = p.value;
    return v;
  }

  int32_t Pending(const int32_t* field) const {
    int32_t v = *field;
    for (const auto& p : ints_)
      if (p.field == field) v = p.value;
    return v;
  }

  // Called after a reader function returned false: says why, unless it already did.
  void ReportMissing() const {
    if (!failed_) ConsoleLine("Too few arguments for command " + command_ + "!");
  }

  // Stores the values read and writes the echo line of every path and name, in argument order.
  void Commit() const {
    for (const auto& p : reals_) *p.field = p.value;
    for (const auto& p : ints_) *p.field = p.value;
    for (const auto& t : texts_) {
      std::memcpy(t.field, t.value.c_str(), t.value.size() + 1);
      ConsoleLine(std::string(t.label) + "'" + t.value + "'");
    }
    for (const auto& store : later_) store();
  }

 private:
  const char* Next() { return strtok_s(nullptr, ",", state_); }

  template <typename T>
  struct PendingValue {
    T* field;
    T value;
  };
  struct PendingText {
    char* field;
    std::string value;
    const char* label;
  };

  char** state_;
  std::string command_;
  bool failed_ = false;
  std::vector<PendingValue<double>> reals_;
  std::vector<PendingValue<int32_t>> ints_;
  std::vector<PendingText> texts_;
  std::vector<std::function<void()>> later_;
};

// The named input file must open for reading before any reader runs.
bool InputFileReadable() {
  std::FILE* f = platform::OpenFile(gl_FileName, "rb");
  if (f == nullptr) {
    ConsoleLine("Input file does not exist or cannot be opened for reading!");
    return false;
  }
  std::fclose(f);
  return true;
}

// ---- The commands: arguments, then load step and computation ----------------------------------

bool ArgsGeoCoordinates(ArgReader& a) {
  return a.Axes() && a.PageArgs(1);
}
bool RunGeoCoordinates() {
  return CmdCalculate_Dlg11();
}

bool ArgsTvd(ArgReader& a) {
  return a.Axes() && a.Real(&gl_deform_scale) && a.Path();
}
bool RunTvd() {
  return InputFileReadable() && CmdLoad_Dlg1() && CmdCalculate_Dlg12();
}

bool ArgsStress(ArgReader& a) {
  return a.Axes() && a.Real(&gl_stress_scale) && a.PageArgs(2);
}
bool RunStress() {
  return CmdCalculate_Dlg2();
}

int32_t fpMode = 0;  // the mode of the "fp" command being run
bool ArgsFp(ArgReader& a) {
  if (!a.Real(&gl_stress_scale) || !a.Mode(&fpMode)) return false;
  if (fpMode != 0) return a.Path();
  return a.PageArgs(3);
}
bool RunFp() {
  if (fpMode == 0) return CmdCalculate_Dlg31();
  return InputFileReadable() && CmdLoad_Dlg3() && CmdCalculate_Dlg32();
}

bool ZoneRange(ArgReader& a, const int32_t* cumulativeToggle) {
  if (a.Pending(cumulativeToggle) != 1) return true;
  return a.Text(gl_firstZoneName, sizeof gl_firstZoneName,
                "first zone name: ", "First zone name") &&
         a.Text(gl_secondZoneName, sizeof gl_secondZoneName,
                "second zone name: ", "Second zone name");
}

bool ArgsCfs(ArgReader& a) {
  return a.Axes() && a.Real(&gl_stress_scale) && a.PageArgs(4) &&
         ZoneRange(a, &gl_toggle[kTogCfsCumulative]);
}
bool RunCfs() {
  return CmdCalculate_Dlg4();
}

bool ArgsSdt(ArgReader& a) {
  return a.Axes() && a.Real(&gl_stress_scale) && a.PageArgs(5) &&
         ZoneRange(a, &gl_toggle[kTogTendencyCumulative]);
}
bool RunSdt() {
  return CmdCalculate_Dlg5();
}

bool ArgsIntSurface(ArgReader& a) {
  return a.Real(&gl_stress_scale) && a.PageArgs(6) && a.Path();
}
bool RunIntSurface() {
  return InputFileReadable() && CmdLoad_Dlg61() && CmdCalculate_Dlg61();
}

bool ArgsIntSurfaceSlip(ArgReader& a) {
  return a.Real(&gl_stress_scale) && a.Real(&gl_deform_scale) &&
         a.Text(gl_movBlock, sizeof gl_movBlock, "moving block name: ", "Moving block name") &&
         a.Text(gl_refBlock, sizeof gl_refBlock, "reference block name: ", "Reference block name");
}
bool RunIntSurfaceSlip() {
  return CmdCalculate_Dlg62();
}

bool ArgsExtSurface(ArgReader& a) {
  return a.Real(&gl_stress_scale) && a.Real(&gl_deform_scale) && a.PageArgs(7) && a.Path();
}
bool RunExtSurface() {
  return InputFileReadable() && CmdLoad_Dlg71() && CmdCalculate_Dlg71();
}

bool ArgsExtPolyline(ArgReader& a) {
  return a.Real(&gl_stress_scale) && a.Real(&gl_deform_scale) && a.Path();
}
bool RunExtPolyline() {
  return InputFileReadable() && CmdLoad_Dlg72() && CmdCalculate_Dlg72();
}

// The model variable of the pore pressure follows the switches when the source is 2.
bool ArgsPorePressure(ArgReader& a) {
  if (!(a.Axes() && a.Real(&gl_stress_scale) && a.PageArgs(8))) return false;
  if (a.Pending(&gl_pore_source) == 2 &&
      !a.Text(gl_PoreVarName, sizeof gl_PoreVarName,
              "pore-pressure variable: ", "Pore-pressure variable name"))
    return false;
  return ZoneRange(a, &gl_toggle[kTogCriticalCumulative]);
}
bool RunPorePressure() {
  return CmdCalculate_Dlg8();
}

// slipprob: axes, stress scale, then the plane, tensile strength, Biot coefficient and the
// pore-pressure variable, the eight uncertain inputs (each "30", "uniform 25 35" or
// "normal 30 2") with the stress-factor mode after the stress factor, the pressure increases
// (blank-separated); optional after them: samples, seed, the switches of the plane, optimal
// plane and surface results, threads, independent draws per node.
bool ArgsSlipProbability(ArgReader& a) {
  if (!(a.Axes() && a.Real(&gl_stress_scale))) return false;
  // The initial values, for the optional arguments left out.
  SlipProbabilitySettings s = InitialSlipProbabilitySettings();
  auto real = [&](const char* what, double& out) {
    const char* t = a.Token();
    if (t == nullptr) return false;
    double v;
    if (!ParseReal(t, &v) || !std::isfinite(v))
      return a.Fail(std::string("The ") + what + " of command slipprob is not a number: '" +
                    trim(t) + "'!");
    out = v;
    return true;
  };
  // A whole number in any form of a real, as the dialog's fields take it (1e3 is 1000); a
  // fraction or a number beyond 32 bits is refused rather than cut to its leading digits.
  auto integer = [&](const char* what, int32_t& out, bool optional) {
    const char* t = a.Token();
    if (t == nullptr) return optional;
    double v = 0;
    if (!ParseReal(t, &v) || !(v == std::floor(v)) || v < INT32_MIN || v > INT32_MAX)
      return a.Fail(std::string("The ") + what + " of command slipprob is not an integer: '" +
                    trim(t) + "'!");
    out = static_cast<int32_t>(v);
    return true;
  };
  auto uncertain = [&](int slot) {
    const char* t = a.Token();
    if (t == nullptr) return false;
    std::string why;
    if (!parse_uncertain_input(t, s.model.inputs[slot], &why))
      return a.Fail(std::string(kUncertainSlots[slot].name) + " of command slipprob: " + why + "!");
    return true;
  };
  if (!(real("strike", s.strike) && real("dip", s.dip) &&
        real("tensile strength", s.model.tension) && real("Biot coefficient", s.model.alpha)))
    return false;
  // A strength is its size, as porepressure and the dialog take it.
  s.model.tension = std::fabs(s.model.tension);
  const char* pore = a.Token();
  if (pore == nullptr) return false;
  const std::string poreName = trim(pore);
  if (poreName.empty() || poreName.size() >= sizeof s.poreVariable)
    return a.Fail("The pore-pressure variable of command slipprob must have 1 to " +
                  std::to_string(sizeof s.poreVariable - 1) + " characters!");
  std::memcpy(s.poreVariable, poreName.c_str(), poreName.size() + 1);
  int32_t mode = 0;
  if (!(uncertain(kInFriction) && uncertain(kInCohesion) && uncertain(kInPFactor) &&
        uncertain(kInPShift) && uncertain(kInStressFactor) &&
        integer("stress-factor mode", mode, false)))
    return false;
  if (mode != 0 && mode != 1)
    return a.Fail("The stress-factor mode of command slipprob is 0 or 1!");
  s.model.deviatoric = mode == 1;
  if (!(uncertain(kInAzimuth) && uncertain(kInStrike) && uncertain(kInDip))) return false;
  const char* list = a.Token();
  if (list == nullptr) return false;
  {
    std::istringstream words(list);
    s.model.pressureIncreases.clear();
    for (std::string w; words >> w;) {
      double v;
      if (!ParseReal(w.c_str(), &v) || !std::isfinite(v))
        return a.Fail("The pressure increase of command slipprob is not a number: '" + w + "'!");
      s.model.pressureIncreases.push_back(v);
    }
  }
  int32_t samples = static_cast<int32_t>(s.model.samples), seed = 1, independent = 0;
  if (!(integer("number of samples", samples, true) && integer("seed", seed, true) &&
        integer("switch of the plane results", s.planeResults, true) &&
        integer("switch of the optimal-plane results", s.optimalResults, true) &&
        integer("switch of the surface results", s.surfaceResults, true) &&
        integer("thread count", s.threads, true) &&
        integer("switch of independent draws per node", independent, true)))
    return false;
  if (independent != 0 && independent != 1)
    return a.Fail("The switch of independent draws per node of command slipprob is 0 or 1!");
  s.model.independentNodes = independent == 1;
  s.model.samples = samples;
  s.model.seed = static_cast<uint32_t>(seed);
  if (a.Token() != nullptr) return a.Fail("Too many arguments for command slipprob!");
  const std::string fault = check_slip_model(s.model);
  if (!fault.empty()) return a.Fail(fault);
  a.Later([s] { gl_slipProbability = s; });
  return true;
}
bool RunSlipProbability() {
  return CmdCalculate_SlipProbability();
}

struct Command {
  const char* word;
  const char* work;  // what the command computes, for its messages
  bool (*args)(ArgReader&);
  bool (*run)();
};

// Matched in this order.
const Command kCommands[] = {
    {"geo-coordinates", "geo-coordinates", ArgsGeoCoordinates, RunGeoCoordinates},
    {"tvd", "true vertical depth", ArgsTvd, RunTvd},
    {"stress", "stress attributes", ArgsStress, RunStress},
    {"fp", "fracture potential", ArgsFp, RunFp},
    {"cfs", "Coulomb failure stress", ArgsCfs, RunCfs},
    {"sdt", "slip and dilation tendency", ArgsSdt, RunSdt},
    {"intsurface", "the internal surface", ArgsIntSurface, RunIntSurface},
    {"intsurfaceslip", "fault slip", ArgsIntSurfaceSlip, RunIntSurfaceSlip},
    {"extsurface", "the external surface", ArgsExtSurface, RunExtSurface},
    {"extpolyline", "the external polyline", ArgsExtPolyline, RunExtPolyline},
    {"porepressure", "pore pressure", ArgsPorePressure, RunPorePressure},
    {"slipprob", "the probability of slip", ArgsSlipProbability, RunSlipProbability},
};

// The model check that precedes every command; the FE zone list is rebuilt whether or not it
// passed.
bool Input_Model() {
  const bool ok = Check_Model();
  Build_FE_Zone_List();
  return ok;
}

// Parses and runs one command; true when it did what it was asked.
bool HandleCommand(char* commandString) {
  if (!Input_Model()) return false;

  char* state = nullptr;
  char* first = strtok_s(commandString, ",", &state);
  if (first == nullptr) {
    ConsoleLine("Empty macro command!");
    return false;
  }
  // The command word is the first word of the first token; the rest of that token is dropped.
  const char* wordBegin = first + std::strspn(first, " \t\n\v\f\r");
  const size_t wordLength = std::strcspn(wordBegin, " \t\n\v\f\r");
  if (wordLength == 0) {
    ConsoleLine("Empty macro command!");
    return false;
  }
  std::string word(wordBegin, wordLength);
  ConsoleLine(word);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  const Command* command = nullptr;
  if (word.size() < static_cast<size_t>(kCommandWordSize)) {
    for (const Command& c : kCommands)
      if (word == c.word) {
        command = &c;
        break;
      }
  }
  if (command == nullptr) {
    ConsoleLine("Unknown command: " + word);
    return false;
  }

  return Guarded(command->work, false, [&] {
    ArgReader args(&state, word);
    if (!command->args(args)) {
      args.ReportMissing();
      return false;
    }
    args.Trailing(command->word);
    args.Commit();
    return command->run();
  });
}

bool MacroCommandCallback(char* commandString, char** errMsg) {
  const bool ok = Guarded("the macro command", false, [commandString] {
    return commandString != nullptr && HandleCommand(commandString);
  });
  if (!ok && errMsg != nullptr) {
    *errMsg = TecUtilStringAlloc(1000, "String for Error Message");
    if (*errMsg != nullptr) std::strcpy(*errMsg, kErrorText);
  }
  return ok;
}

void StateChangeCallback(StateChange_e, Set_pa) {}

}  // namespace

extern "C" SABRE_EXPORT void InitTecAddOn113(void) {
  SetCurrentAddOn(AddOnKind::Command);
  TecUtilLockOn();
  Guarded("the registration of SabrevaneCmd", [] {
    AddOnID =
        TecUtilAddOnRegister(110, "SabrevaneCmd", "V1.0(2019.1.0.99403) Mar 13 2020", SABRE_AUTHOR);
    TecUtilMacroAddCommandCallback("SabrevaneCmd", MacroCommandCallback);
    Register_State_Change_Listener(StateChangeCallback);
  });
  TecUtilLockOff();
}
