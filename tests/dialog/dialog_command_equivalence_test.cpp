// The dialog and the command add-on run the same computations: every computation, run once
// through the dialog's controls and once as the macro command with the same parameters on
// the same demo model, leaves the data set with the same zones and variables, bit for bit.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "minihost/addon_loader.h"
#include "minihost/demo.h"
#include "platform/library.h"
#include "tests/support/dialog_fixture.h"

using minihost::Gui;
using minihost::Host;

namespace {

// Every value of the data set, by zone and variable, with what the host knows of each field.
struct Field {
  int32_t type = 0, location = 0;
  std::vector<uint64_t> bits;  // the doubles' bit patterns: -0, NaN and markers compare exactly
};
// Holds copies rather than pointers into the host's data set, because later steps go on changing
// that data set after the snapshot is taken. Connectivity stays empty for a zone that has none.
struct ZoneCopy {
  std::string name;
  int32_t type = 0;
  int64_t iMax = 0, jMax = 0, kMax = 0;
  int32_t strand = 0;
  std::vector<int64_t> connectivity;
  std::map<std::string, Field> fields;
};
struct Snapshot {
  std::vector<std::string> varNames;
  std::vector<ZoneCopy> zones;
};

// Copies names, sizes, strand, connectivity and raw values into a structure that shares nothing
// with the data set, so two snapshots can be compared after the data sets have been swapped or
// extended.
Snapshot Take(const minihost::DataSet& d) {
  Snapshot s;
  s.varNames = d.varNames;
  for (const minihost::Zone& z : d.zones) {
    ZoneCopy c;
    c.name = z.name;
    c.type = z.type;
    c.iMax = z.iMax;
    c.jMax = z.jMax;
    c.kMax = z.kMax;
    c.strand = z.strand;
    if (z.conn) c.connectivity = z.conn->nodes;
    // A zone may carry more variable slots than there are names or fewer, so the loop stops at the
    // shorter of the two lists.
    for (size_t v = 0; v < z.vars.size() && v < d.varNames.size(); ++v) {
      Field f;
      // A variable without storage still gets an entry, with type and location 0 and no bits. A
      // field that is allocated on one side only therefore shows up as a difference in size,
      // provided it holds at least one value.
      if (const auto& store = z.vars[v].data) {
        f.type = store->type;
        f.location = store->location;
        // The doubles are copied as raw 64-bit words, so the destination must have its full length
        // before the memcpy. The check on the next line keeps memcpy from being called with the
        // null pointers that empty vectors may return.
        f.bits.resize(store->values.size());
        if (!store->values.empty())
          std::memcpy(f.bits.data(), store->values.data(), f.bits.size() * sizeof(uint64_t));
      }
      c.fields[d.varNames[v]] = std::move(f);
    }
    s.zones.push_back(std::move(c));
  }
  return s;
}

// Says what differs, or nothing.
void ExpectSame(const Snapshot& dialog, const Snapshot& command) {
  // These two are assertions because the loop below pairs zones by index and needs equal counts. A
  // failed assertion leaves only this function; the caller carries on with its next step.
  ASSERT_EQ(dialog.varNames, command.varNames);
  ASSERT_EQ(dialog.zones.size(), command.zones.size());
  for (size_t z = 0; z < dialog.zones.size(); ++z) {
    const ZoneCopy& a = dialog.zones[z];
    const ZoneCopy& b = command.zones[z];
    // The trace counts zones from 1, as the host does, and is attached to every failure reported
    // inside this pass of the loop.
    SCOPED_TRACE("zone " + std::to_string(z + 1) + " \"" + a.name + "\"");
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.iMax, b.iMax);
    EXPECT_EQ(a.jMax, b.jMax);
    EXPECT_EQ(a.kMax, b.kMax);
    EXPECT_EQ(a.strand, b.strand);
    EXPECT_EQ(a.connectivity, b.connectivity);
    for (const auto& [name, fa] : a.fields) {
      // Fields are matched by name. at() throws when the command side lacks the variable in this
      // zone, which ends the test as failed instead of comparing with an empty field.
      const Field& fb = b.fields.at(name);
      EXPECT_EQ(fa.type, fb.type) << name;
      EXPECT_EQ(fa.location, fb.location) << name;
      // Equal lengths are a precondition of the loop below, which indexes both arrays with the
      // size of the first.
      ASSERT_EQ(fa.bits.size(), fb.bits.size()) << name;
      size_t differing = 0, first = 0;
      for (size_t i = 0; i < fa.bits.size(); ++i) {
        // The increment runs only when the bits differ, and the old count is 0 only at the first
        // difference. With differences at indices 4 and 9, first becomes 4 and the count ends at
        // 2, so the message says 2 values differ, the first at 5.
        if (fa.bits[i] != fb.bits[i] && differing++ == 0) first = i;
      }
      EXPECT_EQ(differing, 0u) << name << ": " << differing << " values differ, the first at "
                               << first + 1;
    }
  }
}

// A result variable of the step: it must exist and hold values other than zero, so that the
// comparison is about computed results.
void ExpectComputed(const Snapshot& s, const std::string& var) {
  // The two flags gather over all zones: one zone that has the variable and one non-zero value
  // anywhere are enough, since a computation need not fill every zone.
  bool found = false, nonZero = false;
  for (const ZoneCopy& z : s.zones) {
    auto it = z.fields.find(var);
    if (it == z.fields.end()) continue;
    found = true;
    // The shift drops the sign bit. -0 is 0x8000000000000000 and becomes 0, while 1.0 is
    // 0x3FF0000000000000 and becomes 0x7FE0000000000000. A NaN also counts as non-zero.
    for (uint64_t b : it->second.bits) nonZero |= (b << 1) != 0;  // not +0 or -0
  }
  EXPECT_TRUE(found) << var << " was not created";
  EXPECT_TRUE(nonZero) << var << " holds only zeros";
}

// The command add-on's macro handler: loaded once per process; the host forgets registrations
// between tests, so it is kept here.
MacroCommandCallback_pf CommandHandler() {
  // Stays null when loading fails, so the next call tries again; once set, the library is not
  // loaded a second time.
  static MacroCommandCallback_pf handler = nullptr;
  if (handler) return handler;
  std::string error;
  // Remembers how many commands were registered before the load, so that the search below looks
  // only at those this load added.
  const size_t before = Host().macroCommands.size();
  if (!minihost::LoadAddOn(
          std::string(SABRE_LIB_DIR) + "/" + platform::LibraryFileName("SabrevaneCmd"), &error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  for (size_t i = before; i < Host().macroCommands.size(); ++i) {
    if (Host().macroCommands[i].addOnId == "SabrevaneCmd")
      handler = Host().macroCommands[i].callback;
  }
  // Still null if the library loaded without registering under the expected ID; SetUp checks for
  // that.
  return handler;
}

// Prepares one demo model in the host and the matching input files on disk. RunBothWays builds the
// second model from the same options, which is what makes both sides start equal.
class DialogCommandEquivalence : public guitest::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    handler = CommandHandler();
    // A fatal failure in SetUp keeps the test body from running, so Command can call the handler
    // without checking it for null.
    ASSERT_NE(handler, nullptr);
    files = dir / "files";
    guitest::fs::create_directory(files);
    std::string error;
    ASSERT_TRUE(minihost::WriteDemoInputs(options, files.string(), &error)) << error;
    minihost::BuildDemoDataSet(options, &Host().data);
    PickMenu();
    ASSERT_TRUE(minihost::Gui().IsUp(Dialog1Manager));
  }

  std::string File(const char* name) { return (files / name).string(); }
  // Queues the reply to a file dialog. It has to be called before the press of the button that
  // opens the dialog, and once for each such press.
  void Answer(const char* name) { Host().fileDialogAnswers.push_back({true, File(name)}); }
  // The handler takes a writable, null-terminated char pointer, hence the copy into a vector. An
  // error string handed back belongs to the caller and is released here; only the success flag is
  // passed on.
  bool Command(std::string text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* errMsg = nullptr;
    const bool ok = handler(buffer.data(), &errMsg);
    if (errMsg) TecUtilStringDealloc(&errMsg);
    return ok;
  }
  // Finds a list entry by its text and returns its position counted from 1, as Pick expects. A
  // missing name records a failure and returns 1, so the caller still gets a usable position.
  int32_t ItemOf(int32_t list, const std::string& name) {
    const std::vector<std::string>& items = C(list).items;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == name) return static_cast<int32_t>(i) + 1;
    ADD_FAILURE() << "no list item " << name;
    return 1;
  }

  // One computation through the dialog and as a macro command.
  struct Step {
    const char* what;
    // Stored as a function so that building the table triggers nothing; the events fire only when
    // RunBothWays reaches the step.
    std::function<void()> dialog;  // toolkit events, as a user would
    std::string command;           // the same computation as a macro command
    std::vector<std::string> results;
  };
  // Each side runs the steps in order on a model of its own; after every step both data sets
  // are compared.
  void RunBothWays(const std::vector<Step>& steps) {
    // The command side's model, kept outside the host except while a command runs.
    minihost::DataSet commandData;
    minihost::BuildDemoDataSet(options, &commandData);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.dialog();
      ASSERT_TRUE(Host().errorMessages.empty()) << Host().errorMessages.front();
      // Must be taken before the swap below, while the host still holds the dialog's model.
      const Snapshot viaDialog = Take(Host().data);
      for (const std::string& r : step.results) ExpectComputed(viaDialog, r);

      // Handlers work on the host's current data set, so the command's model is put in its place
      // for the call and taken out again afterwards. Only the data set changes places: error
      // messages and the rest of the host's state are common to both sides.
      std::swap(Host().data, commandData);
      ASSERT_TRUE(Command(step.command)) << step.command;
      ASSERT_TRUE(Host().errorMessages.empty()) << Host().errorMessages.front();
      const Snapshot viaCommand = Take(Host().data);
      std::swap(Host().data, commandData);

      ExpectSame(viaDialog, viaCommand);
      LocksBalanced();
    }
  }

  MacroCommandCallback_pf handler = nullptr;
  minihost::DemoOptions options;  // the demo's own size: 10 elements a side, 3 steps
  guitest::fs::path files;
};

TEST_F(DialogCommandEquivalence, EveryComputationGivesTheSameResultsAsItsCommand) {
  const std::string ext = File(minihost::DemoFiles::kExtSurface);
  // The order matters. Controls keep their values from step to step, so the 1.5 typed for the
  // depth returns in the later surface, slip and polyline commands, and the fault slip step needs
  // the zones made by the two internal surface steps.
  const std::vector<Step> steps = {
      {"geo-coordinates",
       [&] {
         Page(1);
         Toggle(Toggle11_TOG_T1_1, true);
         Toggle(Toggle12_TOG_T1_1, true);
         Toggle(Toggle13_TOG_T1_1, true);
         Press(Calculate11_BTN_T1_1);
       },
       "geo-coordinates, 90, 0, 0, 0, 1, 1, 1",
       {"N Coordinate", "E Coordinate", "V Coordinate"}},
      {"true vertical depth",
       [&] {
         Type(Edit18_TF_T1_1, "1.5");
         Answer(minihost::DemoFiles::kTopography);
         Press(Load1_BTN_T1_1);
         Press(Calculate12_BTN_T1_1);
       },
       "tvd, 90, 0, 0, 0, 1.5, " + File(minihost::DemoFiles::kTopography),
       {"TVD"}},
      {"stress attributes",
       [&] {
         Page(2);
         // Nine toggles stand against the nine trailing 1s of the command; some of them produce
         // more than one of the thirteen results listed.
         for (int32_t t : {Toggle21_TOG_T2_1, Toggle22_TOG_T2_1, Toggle23_TOG_T2_1,
                           Toggle24_TOG_T2_1, Toggle25_TOG_T2_1, Toggle26_TOG_T2_1,
                           Toggle27_TOG_T2_1, Toggle28_TOG_T2_1, Toggle29_TOG_T2_1})
           Toggle(t, true);
         Press(Calculate2_BTN_T2_1);
       },
       "stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1",
       {"S1", "S1pl", "(S1+S2+S3)/3", "S1-S3", "(S2-S3)/(S1-S3)", "RSR", "SHmax", "SHazi", "SV",
        "SHx", "SHmax-Shmin", "SHmax/SV", "0.5(SHmax-Shmin)/SV"}},
      {"fracture potential, uniform",
       [&] {
         Page(3);
         Type(Edit31_TF_T3_1, "-25");
         Type(Edit32_TF_T3_1, "7.5");
         Type(Edit33_TF_T3_1, "1.25");
         Press(Calculate31_BTN_T3_1);
       },
       "fp, -1e-6, 0, -25, 7.5, 1.25",
       {"FP"}},
      {"fracture potential, per material",
       [&] {
         // The page and its earlier entries stay as they were. In the command, the second
         // parameter changes from 0 to 1 and a file name replaces the three numbers.
         Answer(minihost::DemoFiles::kMaterials);
         Press(Load3_BTN_T3_1);
         Press(Calculate32_BTN_T3_1);
       },
       "fp, -1e-6, 1, " + File(minihost::DemoFiles::kMaterials),
       {"FP"}},
      {"Coulomb failure stress",
       [&] {
         Page(4);
         Type(Edit41_TF_T4_1, "15");
         Type(Edit42_TF_T4_1, "60");
         Type(Edit43_TF_T4_1, "-90");
         Type(Edit44_TF_T4_1, "30");
         Type(Edit45_TF_T4_1, "5");
         Type(Edit46_TF_T4_1, "0.5");
         Toggle(Toggle41_TOG_T4_1, true);
         Toggle(Toggle42_TOG_T4_1, true);
         Toggle(Toggle43_TOG_T4_1, true);
         // The dialog selects steps by position and the command by zone name: items 1 and 3
         // correspond to Step 1 and Step 3.
         Pick(SL41_SLST_T4_1, 1);
         Pick(SL42_SLST_T4_1, 3);
         Press(Calculate4_BTN_T4_1);
       },
       "cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0.5, 1, 1, 1, Step 1, Step 3",
       {"CFS", "D_CFS_S", "D_CFS_C"}},
      {"slip and dilation tendency",
       [&] {
         Page(5);
         Type(Edit51_TF_T5_1, "15");
         Type(Edit52_TF_T5_1, "60");
         Type(Edit54_TF_T5_1, "30");
         Type(Edit55_TF_T5_1, "2");
         Toggle(Toggle51_TOG_T5_1, true);
         Toggle(Toggle52_TOG_T5_1, true);
         Toggle(Toggle53_TOG_T5_1, true);
         Pick(SL51_SLST_T5_1, 2);
         Pick(SL52_SLST_T5_1, 3);
         Press(Calculate5_BTN_T5_1);
       },
       "sdt, 90, 0, 0, 0, -1e-6, 15, 60, 30, 2, 1, 1, 1, Step 2, Step 3",
       {"ST", "ST_rake", "DT", "D_ST_S", "D_DT_S", "D_ST_C", "D_DT_C"}},
      {"internal surface, footwall",
       [&] {
         Page(6);
         Toggle(Toggle61_TOG_T6_1, true);
         Answer(minihost::DemoFiles::kFootwall);
         Press(Load61_BTN_T6_1);
         Press(Calculate61_BTN_T6_1);
       },
       "intsurface, -1e-6, 1, " + File(minihost::DemoFiles::kFootwall),
       {"Normal Stress", "Shear Stress"}},
      {"internal surface, hanging wall",
       [&] {
         Answer(minihost::DemoFiles::kHangingWall);
         Press(Load61_BTN_T6_1);
         Press(Calculate61_BTN_T6_1);
       },
       "intsurface, -1e-6, 1, " + File(minihost::DemoFiles::kHangingWall),
       {"Normal Stress", "Shear Stress"}},
      {"fault slip",
       [&] {
         // Looked up by name because these zones were added by the preceding steps, so their
         // positions depend on what ran before.
         Pick(SL61_SLST_T6_1, ItemOf(SL61_SLST_T6_1, "Hangingwall"));
         Pick(SL62_SLST_T6_1, ItemOf(SL62_SLST_T6_1, "Footwall"));
         Press(Calculate62_BTN_T6_1);
       },
       "intsurfaceslip, -1e-6, 1.5, Hangingwall, Footwall",
       {"X Slip", "Dip Slip", "Strike Slip"}},
      {"external surface",
       [&] {
         Page(7);
         Toggle(Toggle71_TOG_T7_1, true);
         Toggle(Toggle72_TOG_T7_1, true);
         Toggle(Toggle73_TOG_T7_1, true);
         Type(Edit71_TF_T7_1, "32");
         Type(Edit72_TF_T7_1, "4");
         Type(Edit73_TF_T7_1, "0.25");
         Answer(minihost::DemoFiles::kExtSurface);
         Press(Load71_BTN_T7_1);
         Press(Calculate71_BTN_T7_1);
       },
       "extsurface, -1e-6, 1.5, 1, 1, 1, 32, 4, 0.25, " + ext,
       {"Normal Stress", "Slip_T", "Dilation_T", "Coulomb_FS"}},
      {"external polyline",
       [&] {
         Answer(minihost::DemoFiles::kPolyline);
         Press(Load72_BTN_T7_1);
         Press(Calculate72_BTN_T7_1);
       },
       "extpolyline, -1e-6, 1.5, " + File(minihost::DemoFiles::kPolyline),
       {"Normal Stress"}},
  };

  RunBothWays(steps);
}

// The probability of slip of page 8 against the slipprob command with the same values: every
// input uncertain, on the nodes and on an external surface, one draw for all nodes and then
// independent draws with other switches, seed and thread count. The pore pressure and the
// surface come first, the same way on both sides.
TEST_F(DialogCommandEquivalence, TheProbabilityOfSlipGivesTheSameResultsAsSlipprob) {
  // The uncertain inputs as the command writes them, in its order; the mode after the factor.
  const std::string inputs =
      "uniform 25 35, normal 1 0.5, normal 1 0.05, uniform -1 1, normal 1 0.05, 1, normal 0 10, "
      "uniform -5 5, normal 0 5";
  const std::vector<Step> steps = {
      {"true vertical depth",
       [&] {
         // No factor is typed here, unlike in the other test, so the command carries 1 where that
         // one has 1.5.
         Answer(minihost::DemoFiles::kTopography);
         Press(Load1_BTN_T1_1);
         Press(Calculate12_BTN_T1_1);
       },
       "tvd, 90, 0, 0, 0, 1, " + File(minihost::DemoFiles::kTopography),
       {"TVD"}},
      {"hydrostatic pore pressure",
       [&] {
         Page(8);
         Toggle(Toggle81_TOG_T8_1, true);
         Press(Calculate8_BTN_T8_1);
       },
       "porepressure, 90, 0, 0, 0, -1e-6, 0, 1000, 9.81, 10, 0, 1e-6, 1, 0, 45, 45, 0, 30, 10, 0, "
       "1, 0, 0, 0, 0, 0, 0, 0",
       {"Pp"}},
      {"external surface",
       [&] {
         Page(7);
         // Only the first switch is turned on, which gives 1, 0, 0 in the command, and the three
         // numbers that follow the switches in the other test are left out.
         Toggle(Toggle71_TOG_T7_1, true);
         Answer(minihost::DemoFiles::kExtSurface);
         Press(Load71_BTN_T7_1);
         Press(Calculate71_BTN_T7_1);
       },
       "extsurface, -1e-6, 1, 1, 0, 0, " + File(minihost::DemoFiles::kExtSurface),
       {"Normal Stress"}},
      {"probability of slip, one draw for all nodes",
       [&] {
         Page(8);
         // One row per uncertain input, in the order of the command text. Item 2 of the spread
         // list is uniform and item 3 is normal, so the first row is "uniform 25 35" and the
         // second "normal 1 0.5".
         const struct {
           int32_t spread, first, second;
           int32_t item;
           const char *a, *b;
         } rows[] = {{SL101_SLST_T8_1, Edit101_TF_T8_1, Edit111_TF_T8_1, 2, "25", "35"},
                     {SL102_SLST_T8_1, Edit102_TF_T8_1, Edit112_TF_T8_1, 3, "1", "0.5"},
                     {SL103_SLST_T8_1, Edit103_TF_T8_1, Edit113_TF_T8_1, 3, "1", "0.05"},
                     {SL104_SLST_T8_1, Edit104_TF_T8_1, Edit114_TF_T8_1, 2, "-1", "1"},
                     {SL105_SLST_T8_1, Edit105_TF_T8_1, Edit115_TF_T8_1, 3, "1", "0.05"},
                     {SL106_SLST_T8_1, Edit106_TF_T8_1, Edit116_TF_T8_1, 3, "0", "10"},
                     {SL107_SLST_T8_1, Edit107_TF_T8_1, Edit117_TF_T8_1, 2, "-5", "5"},
                     {SL108_SLST_T8_1, Edit108_TF_T8_1, Edit118_TF_T8_1, 3, "0", "5"}};
         for (const auto& r : rows) {
           Pick(r.spread, r.item);
           Type(r.first, r.a);
           Type(r.second, r.b);
         }
         // List items count from 1 and the command's mode from 0, so item 2 is the lone 1 after
         // the fifth input.
         Pick(SL109_SLST_T8_1, 2);  // the deviatoric part
         Type(Edit121_TF_T8_1, "15");
         Type(Edit122_TF_T8_1, "60");
         Type(Edit123_TF_T8_1, "0.5");
         Type(Edit124_TF_T8_1, "0.8");
         Type(Edit125_TF_T8_1, "200");
         Type(Edit126_TF_T8_1, "7");
         Type(Edit127_TF_T8_1, "0.5 2 5");
         Type(Edit128_TF_T8_1, "2");
         Press(Calculate82_BTN_T8_1);
       },
       "slipprob, 90, 0, 0, 0, -1e-6, 15, 60, 0.5, 0.8, Pp, " + inputs +
           ", 0.5 2 5, 200, 7, 1, 1, 1, 2, 0",
       {"Pslip_0.5", "Pslip_2", "Pslip_5", "dPc_P10", "dPc_P50", "dPc_P90", "Pslip_opt_0.5",
        "Pslip_opt_5", "dPc_opt_P10", "dPc_opt_P90", "Slip_Prob_0.5", "Slip_Prob_5", "Surf_dPc_P10",
        "Surf_dPc_P90"}},
      {"probability of slip, independent draws, most unstable plane and surfaces",
       [&] {
         // Only the differences from the previous step are entered. Toggle 104 turns the command's
         // last value from 0 to 1 and toggle 101 its first switch from 1 to 0; the distributions,
         // the plane and the 200 are still in the controls.
         Toggle(Toggle104_TOG_T8_1, true);
         Toggle(Toggle101_TOG_T8_1, false);
         Type(Edit126_TF_T8_1, "-3");
         Type(Edit128_TF_T8_1, "1");
         Type(Edit127_TF_T8_1, "1");
         Press(Calculate82_BTN_T8_1);
       },
       "slipprob, 90, 0, 0, 0, -1e-6, 15, 60, 0.5, 0.8, Pp, " + inputs +
           ", 1, 200, -3, 0, 1, 1, 1, 1",
       {"Pslip_opt_1", "dPc_opt_P50", "Slip_Prob_1", "Surf_dPc_P50"}},
  };

  RunBothWays(steps);
  // Without the results on the given plane the second run made no Pslip_1.
  EXPECT_LT(Host().data.FindVar("Pslip_1"), 0);
  EXPECT_EQ(Text(Calculate82_BTN_T8_1), "Calculate");
}

}  // namespace
