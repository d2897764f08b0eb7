// The picture files: SVG that an XML parser reads and PNG that decodes, at the requested size
// with a real spread of colours; minihost plot on the command line, its errors and that a
// failed request writes nothing.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "kernels/result_catalogue.h"
#include "minihost/datafile.h"
#include "minihost/plot/plot.h"
#include "minihost/plot/plot_data.h"
#include "minihost/variable_ranges.h"
#include "tests/plot/plot_models.h"
#include "tests/support/command_harness.h"

using cmdtest::FileExists;
using cmdtest::ReadFile;
using cmdtest::RunMinihost;
using minihost::plot::PlotKind;
using minihost::plot::PlotRequest;

namespace {

// Two steps of a 4 x 3 x 4 brick block (100 m), normal-faulting stress growing with depth,
// the stress attributes a profile and a map ask for, and a well.
minihost::DataSet Model() {
  minihost::DataSet d;
  auto stress = [](double, double, double z, double s[6]) {
    // The ground surface lies 50 m above the top of the block, so the stress is not zero even at Z
    // = 0: the vertical one is -2.5e4 * 50 = -1.25e6 Pa there.
    const double depth = 50 - z;
    s[0] = -1.2e4 * depth, s[1] = -1.8e4 * depth, s[2] = -2.5e4 * depth;
    // The XY shear turns the horizontal principal directions away from the model axes; with no YZ
    // or ZX shear the vertical stays principal.
    s[3] = -2e3 * depth, s[4] = 0, s[5] = 0;
  };
  // Makes a field in MPa that grows with depth: k = 25 at Z = -200 gives 25 * 250 * 1e-3 = 6.25.
  // The inner lambda copies k because it outlives this call.
  auto depthTimes = [](double k) {
    return [k](double, double, double z) { return k * (50 - z) * 1e-3; };
  };
  // CFS varies along all three axes and RSR is constant, which gives its profile line one known
  // place. S2 and ST are absent, and some of the refused requests below rely on that.
  const std::vector<plottest::NamedField> fields = {
      {"S1", depthTimes(25)},
      {"SHmax", depthTimes(19)},
      {"CFS", [](double x, double y, double z) { return -5 + 0.001 * x - 0.002 * y + 0.01 * z; }},
      {"SHazi", [](double x, double, double) { return 20 + 0.01 * x; }},
      {"RSR", [](double, double, double) { return 0.5; }}};
  // Each block has 5 * 4 * 5 = 100 nodes and 48 bricks and reaches from depth 0 to 400 m; the node
  // and depth limits in the expected messages come from these numbers.
  plottest::AddBrickZone(&d, "Step 1", 4, 3, 4, 100, 0, stress, fields);
  plottest::AddBrickZone(&d, "Step 2", 4, 3, 4, 100, 0, stress, fields);
  // The well comes after the blocks because AddLineZone looks up X, Y and Z, which the blocks have
  // added. Its S1 follows the same law as theirs: at Z = -20 it is 25 * 70 * 1e-3 = 1.75. The
  // contact traction is new, so the blocks get it too, filled with zeros.
  plottest::AddLineZone(&d, "Well-1 Step 2", {{150, 150, -20}, {150, 150, -200}, {180, 150, -380}},
                        {{"S1", {1.75, 6.25, 10.75}},
                         {"SHmax", {1.33, 4.75, 8.17}},
                         {"Contact, X Component Traction", {0.5, 1.5, 2.5}}});
  // A surface result: cell-centred, written on the well's segments only (the volumes keep the
  // zeros nobody wrote).
  std::vector<FieldDataType_e> types(d.zones.size(), FieldDataType_Double);
  // Types and locations need one entry for each zone, so this variable is added once all three
  // zones exist.
  std::vector<ValueLocation_e> locs(d.zones.size(), ValueLocation_CellCentered);
  const int fs = d.AddVar("Coulomb_FS", types, locs, false);
  // Three nodes make two segments, hence two cell values. Zone index 2 is the well.
  d.zones[2].vars[fs].data->values = {-4.5, -3.25};
  return d;
}

// Decodes a PNG held in memory and returns its distinct pixel values. If decoding fails the set is
// empty and both sizes are 0, so the callers' size and colour checks fail instead of reading a bad
// surface.
std::set<uint32_t> PngColours(const std::string& png, int* width, int* height) {
  // The read position lives here because cairo takes a plain function pointer: the callback can
  // capture nothing and gets its state through the closure argument.
  struct Reader {
    const std::string* bytes;
    size_t at = 0;
  } reader{&png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        Reader* r = static_cast<Reader*>(closure);
        // Cairo asks for an exact number of bytes, so a truncated file must report an error here;
        // copying would run past the end of the string.
        if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
        std::copy(r->bytes->data() + r->at, r->bytes->data() + r->at + length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  std::set<uint32_t> colours;
  *width = *height = 0;
  // On failure cairo returns a surface in an error state, not a null pointer, so the status is
  // what tells. Destroying such a surface is allowed, which is why the call below stands outside
  // the block.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    *width = cairo_image_surface_get_width(s);
    *height = cairo_image_surface_get_height(s);
    // The stride counts bytes and may exceed four times the width, so each row is found by its
    // byte offset first and then read as 32-bit pixels.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int r = 0; r < *height; ++r)
      for (int c = 0; c < *width; ++c)
        colours.insert(reinterpret_cast<const uint32_t*>(data + r * stride)[c]);
  }
  cairo_surface_destroy(s);
  return colours;
}

// Five requests that cover the four kinds, the profile in both its forms. Mohr must stay first:
// the test of the SVG labels takes element 0.
std::vector<PlotRequest> EveryKind() {
  PlotRequest mohr;
  mohr.kind = PlotKind::Mohr;
  mohr.zone = "Step 2";
  mohr.node = 30;
  mohr.plane = true;
  mohr.strike = 20;
  mohr.dip = 60;
  mohr.cohesion = 2;
  mohr.tension = 1;
  // The copy keeps the zone, node, strike and dip; the plane is then switched off, so the net is
  // drawn with dilation and without a plane.
  PlotRequest net = mohr;
  net.kind = PlotKind::Stereonet;
  net.plane = false;
  net.dilation = true;
  PlotRequest profile;
  profile.kind = PlotKind::Profile;
  profile.zone = "Step 2";
  profile.vars = {"S1", "SHmax"};
  profile.polyline = "Well-1";
  // The copy keeps the zone and variables. The polyline name has to go, since a profile follows
  // either a polyline or a vertical line at X, Y.
  PlotRequest column = profile;
  column.polyline.clear();
  column.atXY = true;
  column.x = 150;
  column.y = 120;
  PlotRequest map;
  map.kind = PlotKind::Map;
  map.zone = "Step 1";
  // Node layers lie every 100 m, so a cut at 130 m passes through the inside of the second layer
  // of bricks and needs interpolated values.
  map.depth = 130;
  map.var = "CFS";
  return {mohr, net, profile, column, map};
}

TEST(PlotFiles, SvgParsesAndPngDecodesAtTheRequestedSize) {
  const minihost::DataSet data = Model();
  // Taken by value, because the size is changed below.
  for (PlotRequest r : EveryKind()) {
    SCOPED_TRACE(minihost::plot::PlotKindName(r.kind));
    r.width = 700;
    r.height = 520;
    std::string error;
    const std::string svg = minihost::plot::RenderPlotSvg(r, data, &error);
    // An empty string is how the renderer reports failure; the reason is then in the error text.
    ASSERT_FALSE(svg.empty()) << error;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(svg.data(), svg.size());
    ASSERT_TRUE(parsed) << parsed.description();
    const pugi::xml_node root = doc.child("svg");
    EXPECT_STREQ(root.attribute("width").value(), "700px");
    EXPECT_STREQ(root.attribute("height").value(), "520px");
    // Lines, circles, glyphs and images: many drawn elements.
    EXPECT_GT(doc.select_nodes("//path | //use | //image").size(), 30u);

    const std::string png = cmdtest::ScratchDir("plot_files") + "/picture.png";
    // The same request goes through the file writer, which gets the format from the ending of the
    // path, here .png.
    ASSERT_TRUE(minihost::plot::WritePlot(r, data, png, &error)) << error;
    int w = 0, h = 0;
    const std::set<uint32_t> colours = PngColours(ReadFile(png), &w, &h);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 520);
    // A blank or nearly blank page has the right size too; the number of colours tells it from a
    // drawn picture.
    EXPECT_GT(colours.size(), 40u);
  }
}

// Gives each command line test a scratch folder with the model saved as result.dat. The helpers
// return paths and option text that the tests join into one command string.
class PlotCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = cmdtest::ScratchDir("plot_cli");
    std::string error;
    // The assertion ends the setup with the writer's message, and the test body is then not run on
    // a missing file.
    ASSERT_TRUE(minihost::WriteDataFile(Path("result.dat"), Model(), error)) << error;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Starts with a space so that it can be appended directly to the other arguments, and quotes the
  // path so that it stays one word.
  std::string Data() const { return " --data '" + Path("result.dat") + "'"; }
  std::string dir_;
};

TEST_F(PlotCli, WritesEachKindAndSaysWhere) {
  // Two pairs are worth knowing: --axes 90,0,0,0 puts X at trend 90 and Y at trend 0, both level,
  // and --elevation -120 means 120 m below Z = 0. The last row repeats --zone, which a Mohr
  // picture takes as steps to overlay.
  const std::string cases[] = {
      "mohr --zone 'Step 1' --node 12 --strike 0 --dip 60 --friction 35",
      "stereonet --zone 'Step 1' --node 12 --dilation --strike 0 --dip 60",
      "profile --zone 'Step 2' --polyline Well-1 --vars S1,SHmax",
      "profile --zone 'Step 2' --x 210 --y 100 --vars S1,CFS --axes 90,0,0,0",
      "map --zone 'Step 2' --depth 120 --var CFS --width 640 --height 480",
      "map --zone 'Step 2' --elevation -120 --var CFS --range -6,-4",
      "mohr --zone 'Step 1' --zone 'Step 2' --node 12 --strike 0 --dip 60",
  };
  int k = 0;
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    // Even rows write PNG and odd rows SVG: p0.png, p1.svg, p2.png. A name of its own for each row
    // means that a file left by an earlier row cannot satisfy the check.
    const std::string out = Path("p" + std::to_string(k) + (k % 2 ? ".svg" : ".png"));
    ++k;
    const auto o = RunMinihost("plot " + c + Data() + " --out '" + out + "'");
    EXPECT_EQ(o.status, minihost::RunStatus::Ok) << o.err;
    // The confirmation is expected on the error stream, not on standard output.
    EXPECT_NE(o.err.find(out + " written"), std::string::npos) << o.err;
    EXPECT_TRUE(FileExists(out));
  }
}

TEST_F(PlotCli, RequestsThatCannotBeMetExitWithTwoAndWriteNothing) {
  // The arguments are what follows the word plot; the message is the text the error output must
  // begin with.
  struct Case {
    std::string args, message;
  };
  const std::string out = " --out '" + Path("x.png") + "'";
  // Most rows break one rule in a request that is otherwise complete, so the expected message
  // points to that rule. As only the start is compared, some messages stop early, such as the one
  // for node 0, whose upper limit is left out.
  const Case cases[] = {
      {"", "usage:"},
      {"pie" + Data() + out, "minihost: plot: unknown kind of picture 'pie'"},
      {"mohr --zone 'Step 9' --node 1" + Data() + out,
       "minihost: plot: no zone named 'Step 9' in the data (zones: 'Step 1', 'Step 2', "
       "'Well-1 Step 2')"},
      {"mohr --zone 'Step 1' --node 101" + Data() + out,
       "minihost: plot: node 101 is not in zone 'Step 1' (nodes 1 to 100)"},
      {"mohr --zone 'Step 1' --node 0" + Data() + out,
       "minihost: plot: --node expects a whole number from 1 to"},
      {"mohr --zone 'Step 1'" + Data() + out, "minihost: plot: plot mohr needs --node N"},
      {"mohr --zone 'Step 1' --node 3 --strike 10" + Data() + out,
       "minihost: plot: --strike and --dip go together"},
      {"mohr --zone 'Step 1' --node 3 --dilation" + Data() + out,
       "minihost: plot: --dilation does not apply to plot mohr"},
      {"mohr --zone 'Step 1' --node 3 --friction abc" + Data() + out,
       "minihost: plot: --friction expects a number, not 'abc'"},
      // A dip beyond 0 to 90 names no plane of its own; it was drawn under a wrong label.
      {"mohr --zone 'Step 1' --node 3 --strike 0 --dip 100" + Data() + out,
       "minihost: plot: --dip expects an angle from 0 to 90 degrees, not '100'"},
      {"stereonet --zone 'Step 1' --node 3 --strike 0 --dip -10" + Data() + out,
       "minihost: plot: --dip expects an angle from 0 to 90 degrees, not '-10'"},
      // Opposite or parallel axes define no frame; the stresses came out rotated by a frame
      // that is not orthonormal.
      {"stereonet --zone 'Step 1' --node 3 --axes 45,0,225,0" + Data() + out,
       "minihost: plot: --axes: the X axis (trend 45, plunge 0) and the Y axis (trend 225, "
       "plunge 0) are parallel or opposite (within 0.01 degrees)"},
      {"mohr --zone 'Step 1' --node 3 --axes 10,30,10.005,30" + Data() + out,
       "minihost: plot: --axes: the X axis (trend 10, plunge 30) and the Y axis"},
      {"stereonet --zone 'Step 1' --node 3" + Data() + " --out '" + Path("x.jpg") + "'",
       "minihost: plot: --out " + Path("x.jpg") + ": the picture file must end in .svg or .png"},
      {"profile --zone 'Step 2' --vars S1,S9 --polyline Well-1" + Data() + out,
       "minihost: plot: variable 'S9' is not in the data (has it been computed?)"},
      {"profile --zone 'Step 2' --polyline Well-7" + Data() + out,
       "minihost: plot: no zone of polyline 'Well-7' on 'Step 2': no zone named 'Well-7'"},
      {"profile --zone 'Step 2' --vars S1" + Data() + out,
       "minihost: plot: plot profile needs either --polyline NAME or --x X --y Y"},
      {"profile --zone 'Step 2' --x 1 --vars S1" + Data() + out,
       "minihost: plot: --x and --y go together"},
      // The default variables include some this result does not hold.
      {"profile --zone 'Step 2' --polyline Well-1 --vars 'S1,Contact, X Component Traction'" +
           Data() + out,
       "minihost: plot: variable 'Contact' is not in the data; --vars splits names at commas, "
       "so give 'Contact, X Component Traction' with --var"},
      {"profile --zone 'Step 2' --polyline Well-1" + Data() + out,
       "minihost: plot: variable 'S2' is not in the data (has it been computed?)"},
      {"map --zone 'Step 1' --depth 100 --var ST" + Data() + out,
       "minihost: plot: variable 'ST' is not in the data (has it been computed?)"},
      {"map --zone 'Step 1' --depth 2000 --var CFS" + Data() + out,
       "minihost: plot: depth 2000 m is outside zone 'Step 1' (depth 0 to 400 m)"},
      {"map --zone 'Well-1 Step 2' --depth 100 --var CFS" + Data() + out,
       "minihost: plot: zone 'Well-1 Step 2' is not a volume zone"},
      {"map --zone 'Step 1' --var CFS" + Data() + out, "minihost: plot: plot map needs --depth Z"},
      // A variable the zone never received drew as a field of zeros.
      {"map --zone 'Step 1' --depth 100 --var Coulomb_FS" + Data() + out,
       "minihost: plot: variable 'Coulomb_FS' has no values in zone 'Step 1' (zones that hold "
       "it: 'Well-1 Step 2')"},
      // A ratio beside stresses gets an axis of its own; a third kind of quantity has none.
      {"profile --zone 'Step 2' --x 210 --y 100 --vars S1,SHazi,RSR" + Data() + out,
       "minihost: plot: variables 'S1' (a stress in MPa), 'SHazi' (an angle in degrees) and "
       "'RSR' (no unit) measure three kinds of quantity; a profile has two value axes"},
      {"map --zone 'Step 1' --depth 100 --var CFS --range 3,1" + Data() + out,
       "minihost: plot: --range expects MIN,MAX with MIN below MAX, not '3,1'"},
      {"map --zone 'Step 1' --depth 100 --elevation -100 --var CFS" + Data() + out,
       "minihost: plot: --depth and --elevation exclude each other"},
      {"map --zone 'Step 1' --zone 'Step 2' --depth 100 --var CFS" + Data() + out,
       "minihost: plot: plot map takes one --zone (plot mohr overlays several steps)"},
      {"map --zone 'Step 1' --depth 100 --var CFS --data '" + Path("none.dat") + "'" + out,
       "minihost: plot: " + Path("none.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto o = RunMinihost("plot " + c.args);
    EXPECT_EQ(o.status, minihost::RunStatus::InputError);
    // Searching backwards from position 0 can match only at the start, so nothing may be printed
    // before the message.
    EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
    // All rows share this folder, so a picture written by one row would also fail the rows after
    // it.
    EXPECT_FALSE(FileExists(Path("x.png")));
  }
  // Nothing else appeared in the folder either (no temporary files left behind).
  std::vector<std::string> files;
  // Listing the folder also covers x.jpg, the one output name that the check in the loop does not
  // look for.
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"result.dat"});
}

TEST(PlotDemo, WritesItsPicturesBesideAnUnchangedResult) {
  // The demo gets a folder inside the scratch folder that the test itself does not create.
  const std::string dir = cmdtest::ScratchDir("plot_demo") + "/demo";
  const auto o = RunMinihost("demo '" + dir + "' --size 2");
  ASSERT_EQ(o.status, minihost::RunStatus::Ok) << o.err;
  // The pictures are announced after the result line, one line each.
  const size_t result = o.out.find("result: " + dir + "/result.dat");
  const size_t pictures = o.out.find("pictures:\n");
  // Both positions must be found before they are compared: a missing text gives npos, the largest
  // value, and a missing pictures line would then pass as coming later.
  ASSERT_NE(result, std::string::npos);
  ASSERT_NE(pictures, std::string::npos);
  EXPECT_LT(result, pictures);
  for (const char* name : {"mohr.png", "stereonet.png", "profile.png"}) {
    SCOPED_TRACE(name);
    // The search starts at the pictures heading, so a mention earlier in the output does not
    // count.
    EXPECT_NE(o.out.find("  " + dir + "/" + name + ": ", pictures), std::string::npos) << o.out;
    int w = 0, h = 0;
    EXPECT_GT(PngColours(ReadFile(dir + "/" + name), &w, &h).size(), 40u);
    EXPECT_GT(w, 0);
  }
  // The zones that hold a surface result are the surfaces the demo's summary counts, and the
  // volume steps are not among them; a map of one on a step is refused.
  minihost::DataSet demoResult;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/result.dat", demoResult, error)) << error;
  for (const minihost::VarRange& r : minihost::VariableRanges(demoResult, 0)) {
    // Skips variables that have values on the volume steps and names the result catalogue does not
    // know, such as coordinates.
    if (r.onSteps || FindResult(r.name.c_str()) == nullptr) continue;  // results on surfaces
    SCOPED_TRACE(r.name);
    // Two separate counts must agree: the zones found to hold the variable, and the zone count
    // that goes with its range.
    EXPECT_EQ(minihost::plot::ZonesHolding(demoResult, demoResult.FindVar(r.name)).size(),
              static_cast<size_t>(r.zones));
  }
  std::vector<std::string> holders;
  for (int z : minihost::plot::ZonesHolding(demoResult, demoResult.FindVar("Coulomb_FS")))
    holders.push_back(demoResult.zones[z].name);
  // The comparison includes the order, so the zones must come back in step order.
  EXPECT_EQ(holders, (std::vector<std::string>{"Synthetic fault Step 1", "Synthetic fault Step 2",
                                               "Synthetic fault Step 3"}));
  // Every zone has a slot for the variable, so its name is found on Step 3 as well; the refusal
  // rests on the zone holding no values of it.
  const auto refused = RunMinihost("plot map --data '" + dir + "/result.dat' --out '" + dir +
                                   "/cfs.png' --zone 'Step 3' --depth 100 --var Coulomb_FS");
  EXPECT_EQ(refused.status, minihost::RunStatus::InputError);
  EXPECT_NE(refused.err.find("variable 'Coulomb_FS' has no values in zone 'Step 3' (zones that "
                             "hold it: 'Synthetic fault Step 1', 'Synthetic fault Step 2', "
                             "'Synthetic fault Step 3')"),
            std::string::npos)
      << refused.err;
  // The result is what the macro alone writes.
  const auto rerun = RunMinihost("run '" + dir + "/demo.mcr' --data '" + dir +
                                 "/model.dat' --out '" + dir + "/rerun.dat'");
  ASSERT_EQ(rerun.status, minihost::RunStatus::Ok) << rerun.err;
  // The files must match byte for byte, so drawing the pictures may not alter the result.
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files.
  EXPECT_TRUE(ReadFile(dir + "/result.dat") == ReadFile(dir + "/rerun.dat"));
}

TEST(PlotFiles, DegenerateStressStatesDrawOrSayWhy) {
  // A node free of stress (every circle a point at the origin) still draws; a node whose
  // tensor is not a number is refused by name.
  minihost::DataSet d = Model();
  // AddBrickZone adds the six stress components one after another, starting with this one, so xx +
  // k reaches each of them and xx + 3 is the XY shear.
  const int xx = d.FindVar("XX Stress");
  // Node numbers in requests count from 1: index 4 is node 5, and index 5 below is node 6.
  for (int k = 0; k < 6; ++k) d.zones[0].vars[xx + k].data->values[4] = 0;
  d.zones[0].vars[xx + 3].data->values[5] = NAN;
  for (PlotKind kind : {PlotKind::Mohr, PlotKind::Stereonet}) {
    PlotRequest r;
    r.kind = kind;
    r.zone = "Step 1";
    r.node = 5;
    // With a plane asked for, the stress-free node has zero shear and zero normal stress on it, so
    // any ratio of the two is undefined and the drawing must still succeed.
    r.plane = true;
    r.strike = 10;
    r.dip = 50;
    std::string error;
    EXPECT_FALSE(minihost::plot::RenderPlotSvg(r, d, &error).empty()) << error;
    r.node = 6;
    EXPECT_TRUE(minihost::plot::RenderPlotSvg(r, d, &error).empty());
    // Both kinds of picture must give the same text, naming the node by its number from 1, not by
    // its index.
    EXPECT_EQ(error, "node 6 of zone 'Step 1' has a stress component that is not a finite number");
  }
}

TEST(PlotFiles, RequestsOfThePageParseWithoutFiles) {
  PlotRequest r;
  std::string error;
  // The parser fills the request from words that are already split. The two null pointers matter:
  // called this way, it does not accept --out, as the second call shows.
  ASSERT_TRUE(minihost::plot::ParsePlotArgs(
      PlotKind::Stereonet, {"--zone", "Step 1", "--node", "7", "--dilation", "--friction", "35"},
      &r, nullptr, nullptr, &error))
      << error;
  EXPECT_EQ(r.zone, "Step 1");
  EXPECT_EQ(r.node, 7);
  EXPECT_TRUE(r.dilation);
  EXPECT_EQ(r.friction, 35);
  // The parsed request is drawn as it stands, so the options alone are enough for a picture and no
  // file is involved.
  EXPECT_FALSE(minihost::plot::RenderPlotSvg(r, Model(), &error).empty()) << error;
  EXPECT_FALSE(minihost::plot::ParsePlotArgs(PlotKind::Map, {"--zone", "Step 1", "--out", "x.svg"},
                                             &r, nullptr, nullptr, &error));
  EXPECT_EQ(error, "unknown option --out");
}

}  // namespace

namespace {

// Names with commas ("Contact, X Component Traction") go in one --var each; --vars still splits
// at commas, and the two add up.
TEST(PlotFiles, VarTakesANameWithCommas) {
  // Extra arguments and the variable names they must produce, in order.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> vars;
  };
  // The second row has a blank after the comma that must not end up in the name. In the third, the
  // names from --vars and --var are joined instead of the later option replacing the earlier.
  const Case cases[] = {
      {{"--var", "Contact, X Component Traction"}, {"Contact, X Component Traction"}},
      {{"--vars", "S1, SHmax"}, {"S1", "SHmax"}},
      {{"--vars", "S1", "--var", "Contact, X Component Traction"},
       {"S1", "Contact, X Component Traction"}},
  };
  const minihost::DataSet data = Model();
  for (const Case& c : cases) {
    PlotRequest r;
    // Well-1 on Step 2 leads to the zone named Well-1 Step 2, which holds S1, SHmax and the
    // contact traction.
    std::vector<std::string> args = {"--zone", "Step 2", "--polyline", "Well-1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string error;
    ASSERT_TRUE(
        minihost::plot::ParsePlotArgs(PlotKind::Profile, args, &r, nullptr, nullptr, &error))
        << error;
    EXPECT_EQ(r.vars, c.vars);
    minihost::plot::Scene scene;
    // The scene is the list of shapes before any file format, so labels can be compared as strings
    // without decoding a picture.
    ASSERT_TRUE(minihost::plot::BuildPlotScene(r, data, &scene, &error)) << error;
    std::set<std::string> texts;
    for (const auto& s : scene.shapes)
      if (s.kind == minihost::plot::Shape::Kind::Text) texts.insert(s.text.text);
    // The whole label must equal the name, so a name cut at its comma would not be found. A set
    // holds a text once, so a count of 1 means that it occurs at least once.
    for (const std::string& v : c.vars) EXPECT_EQ(texts.count(v), 1u) << v;
  }
}

// The SVG keeps its labels as text elements that a reader can select and search.
TEST(PlotFiles, SvgLabelsAreText) {
  PlotRequest r = EveryKind()[0];
  std::string error;
  const std::string svg = minihost::plot::RenderPlotSvg(r, Model(), &error);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(svg.data(), svg.size()));
  std::set<std::string> texts;
  // Reads the text directly inside each element; labels drawn as glyph outlines would leave the
  // set without them.
  for (const auto& n : doc.select_nodes("//text")) texts.insert(n.node().child_value());
  // The two escaped bytes are the UTF-8 form of the Greek sigma. The n after them is not a
  // hexadecimal digit, so it ends the escape and stays a letter.
  EXPECT_EQ(texts.count("Normal stress \xCF\x83n (MPa)"), 1u);
  EXPECT_EQ(texts.count("S1"), 1u);
}

}  // namespace

namespace {

// A ratio beside stresses is drawn against an axis of its own below the plot (it read as a
// stress near 0 on the MPa axis): its line stands at its value on that axis.
TEST(PlotFiles, RatioBesideStressesHasAnAxisOfItsOwn) {
  PlotRequest r;
  std::string error;
  // S1 is a stress and RSR has no unit, which makes two kinds of quantity, as many as a profile
  // has value axes.
  ASSERT_TRUE(minihost::plot::ParsePlotArgs(
      PlotKind::Profile, {"--zone", "Step 2", "--x", "210", "--y", "100", "--vars", "S1,RSR"}, &r,
      nullptr, nullptr, &error));
  minihost::plot::Scene scene;
  ASSERT_TRUE(minihost::plot::BuildPlotScene(r, Model(), &scene, &error)) << error;
  // Both start as NAN so that a line or tick that is not found fails the final comparison, since
  // NAN is near nothing.
  double ratioLineX = NAN, tickX = NAN;
  bool title = false, stressTitle = false;
  for (const auto& s : scene.shapes) {
    // Dashed strokes with more than two points leave out simple two-point strokes. RSR is 0.5 at
    // every depth, so its line is upright and the first point gives the position of the whole
    // line.
    if (s.kind == minihost::plot::Shape::Kind::Path && !s.path.stroke.dash.empty() &&
        s.path.points.size() > 2)
      ratioLineX = s.path.points[0].x;
    if (s.kind != minihost::plot::Shape::Kind::Text) continue;
    title = title || s.text.text == "RSR (dashed)";
    stressTitle = stressTitle || s.text.text == "S1 (MPa)";
    // Tick labels of the lower axis hang below the plot area.
    if (s.text.v == minihost::plot::VAlign::Top && s.text.at.y > scene.height - 80 &&
        s.text.text.find_first_not_of("0123456789.") == std::string::npos &&
        std::stod(s.text.text) == 0.5)
      tickX = s.text.at.x;
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(stressTitle);
  // The tick labelled 0.5 and the line of value 0.5 must share one X position, which shows that
  // the line is scaled by the lower axis and not by the MPa axis.
  EXPECT_NEAR(ratioLineX, tickX, 1e-9);
}

}  // namespace
