/*
 * Computes a model of two brick-meshed blocks across a dipping fault, and writes the text inputs
 * and macro that go with it. The data set and the files both take node numbers, user IDs and
 * positions from Grid, so they agree only when made with the same size. BuildDemoDataSet works out
 * the mesh and reference state once, then adds one zone per step on top of it. WriteDemoInputs
 * does not read the data set, so the two may run in either order; it stops at the first file that
 * fails.
 */
#include "minihost/demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "kernels/no_value.h"
#include "platform/files.h"

namespace minihost {
namespace {

using namespace demo;

constexpr double kPi = 3.141592653589793;

// Node and element numbering of the two blocks. Node (i, j, k) of a block: i runs east across
// the block, j north, k up from the bottom; block 0 is the footwall, block 1 the hanging wall.
struct Grid {
  // A size below 1 becomes 1, which keeps the divisions by n in Position() defined.
  explicit Grid(int size) : n(std::max(size, 1)) {}
  int n;
  // The first factor is widened before multiplying: 1301 nodes along each edge make 2,202,073,901
  // in all, more than a 32-bit int holds.
  int64_t NodesPerBlock() const { return int64_t(n + 1) * (n + 1) * (n + 1); }
  int64_t ElemsPerBlock() const { return int64_t(n) * n * n; }
  // Numbers run fastest along i, then j, then k. With n = 10 a block has 1331 nodes: (0, 10, 5, 5)
  // is (5 * 11 + 5) * 11 + 10 = 670. Indices are not checked and must lie in 0..n.
  int64_t Node(int block, int i, int j, int k) const {  // 0-based
    return block * NodesPerBlock() + (int64_t(k) * (n + 1) + j) * (n + 1) + i;
  }
  // Odd IDs climb through the footwall and even ones fall through the hanging wall, so they never
  // collide. With n = 1, nodes 0 to 7 get 1 to 15, node 8 gets 2 * 7 + 2 = 16 and node 15 gets 2.
  int64_t UserId(int64_t node) const {
    const int64_t local = node % NodesPerBlock();
    return node < NodesPerBlock() ? 2 * local + 1 : 2 * (NodesPerBlock() - 1 - local) + 2;
  }

  static double Topography(double y) { return kTopoAmplitude * std::sin(2 * kPi * y / kLengthY); }
  static double FaultX(double z) { return kFaultTopX - z / std::tan(kFaultDip * kPi / 180); }

  // Reference (undeformed) position of a node.
  void Position(int block, int i, int j, int k, double p[3]) const {
    const double y = kLengthY * j / n;
    const double top = Topography(y);
    // The top row takes the surface height itself, not an interpolated one, so that rounding
    // cannot shift it and the depth worked out from the same function is 0 there.
    const double z = k == n ? top : -kDepth + (top + kDepth) * k / n;
    const double xf = FaultX(z);
    // Each row is spread evenly between an outer side and the fault at its own height, so i = n of
    // block 0 and i = 0 of block 1 meet in one place while staying separate nodes.
    const double x = block == 0 ? xf * i / n : xf + (kLengthX - xf) * i / n;
    p[0] = x;
    p[1] = y;
    p[2] = z;
  }
};

// Unit vectors of the fault in model axes: along strike (north), down dip, and the normal
// pointing into the hanging wall.
void FaultFrame(double strike[3], double down[3], double normal[3]) {
  // With a dip of 60 degrees, down is (0.5, 0, -0.866) and normal (0.866, 0, 0.5). The three
  // vectors are perpendicular and of unit length, which lets a traction be split by plain dot
  // products.
  const double d = kFaultDip * kPi / 180;
  strike[0] = 0, strike[1] = 1, strike[2] = 0;
  down[0] = std::cos(d), down[1] = 0, down[2] = -std::sin(d);
  normal[0] = std::sin(d), normal[1] = 0, normal[2] = std::cos(d);
}

// Stress at a depth below the top surface in a step: compression positive, model axes,
// components XX, YY, ZZ, XY, YZ, ZX.
void CompressiveStress(double depth, int step, double s[6]) {
  // The cover's weight counts at every depth, so a top node still carries 9.81 * 2000 * 100 Pa =
  // 1.962 MPa. The clamp keeps a negative depth from reducing it.
  const double sv = kGravity * (kCoverDensity * kCoverThickness + kDensity * std::max(depth, 0.0));
  const double sh = kSHmaxRatio * sv, shmin = ShminRatio(step) * sv;
  // SHmax direction (east, north), worked out once rather than for every node.
  static const double hx = std::sin(kSHmaxAzimuth * kPi / 180);
  static const double hy = std::cos(kSHmaxAzimuth * kPi / 180);
  // Turns the two horizontal principal stresses into model axes; the vertical one is already along
  // Z, hence no YZ or ZX shear. At 15 degrees hx * hy is 0.25, so in step 1 the XY term is (0.85 -
  // 0.65) * 0.25 = 0.05 times SV.
  s[0] = sh * hx * hx + shmin * hy * hy;
  s[1] = sh * hy * hy + shmin * hx * hx;
  s[2] = sv;
  s[3] = (sh - shmin) * hx * hy;
  s[4] = 0;
  s[5] = 0;
}

// The values index both the name table and each zone's vars, so the lists must change together.
// The six stresses must stay adjacent and in this order, since the step loop reaches them as kXX +
// c from the array CompressiveStress() fills.
enum DemoVar {
  kX,
  kY,
  kZ,
  kUserId,
  kDispX,
  kDispY,
  kDispZ,
  kXX,
  kYY,
  kZZ,
  kXY,
  kYZ,
  kZX,
  kContactX,
  kContactY,
  kContactP,
  kMaterial,
  kNumDemoVars
};

const char* const kVarNames[kNumDemoVars] = {"X",
                                             "Y",
                                             "Z",
                                             "Node UserID",
                                             "X Displacement",
                                             "Y Displacement",
                                             "Z Displacement",
                                             "XX Stress",
                                             "YY Stress",
                                             "ZZ Stress",
                                             "XY Stress",
                                             "YZ Stress",
                                             "ZX Stress",
                                             "Contact, X Component Traction",
                                             "Contact, Y Component Traction",
                                             "Contact Pressure",
                                             "Material ID"};

// The step loop relies on fresh values being zero: it skips writing +0 and leaves the contact
// fields untouched away from the fault.
std::shared_ptr<FieldStore> NewField(ValueLocation_e location, int64_t count) {
  auto f = std::make_shared<FieldStore>();
  f->type = FieldDataType_Double;
  f->location = location;
  f->values.resize(static_cast<size_t>(count));
  return f;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  std::FILE* out = platform::OpenFile(path, "wb");
  const bool written =
      out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Closing is part of the check, since buffered bytes may be written only then. A file that
  // opened is closed even after a short write, and what reached it stays there.
  const bool closed = out != nullptr && std::fclose(out) == 0;
  if (!written || !closed) {
    *error = path + ": cannot write the file";
    return false;
  }
  return true;
}

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

}  // namespace

void BuildDemoDataSet(const DemoOptions& options, DataSet* data) {
  const Grid g(options.size);
  const int n = g.n;
  const int steps = std::max(options.steps, 1);
  const int64_t numNodes = 2 * g.NodesPerBlock();
  const int64_t numElems = 2 * g.ElemsPerBlock();

  data->Clear();
  data->title = "Sabrevane demo: two blocks across a normal fault";
  data->varNames.assign(kVarNames, kVarNames + kNumDemoVars);

  // Mesh, reference positions and the fields every step shares.
  auto conn = std::make_shared<Connectivity>();
  conn->nodesPerElem = 8;
  conn->nodes.resize(static_cast<size_t>(numElems) * 8);
  // The undeformed state serves all steps: stresses and displacements are worked out from it, so
  // no step builds on the one before.
  std::vector<double> ref(static_cast<size_t>(numNodes) * 3);
  std::vector<double> depth(static_cast<size_t>(numNodes));
  std::vector<char> onFault(static_cast<size_t>(numNodes), 0);
  auto userId = NewField(ValueLocation_Nodal, numNodes);
  auto material = NewField(ValueLocation_CellCentered, numElems);
  for (int b = 0; b < 2; ++b)
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
          const int64_t node = g.Node(b, i, j, k);
          double* p = &ref[size_t(node) * 3];
          g.Position(b, i, j, k, p);
          depth[size_t(node)] = Grid::Topography(p[1]) - p[2];
          onFault[size_t(node)] = (b == 0 && i == n) || (b == 1 && i == 0);
          userId->values[size_t(node)] = double(g.UserId(node));
        }
  int64_t e = 0;
  for (int b = 0; b < 2; ++b)
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i, ++e) {
          // Corners go round the bottom face counterclockwise seen from above, then round the top
          // face in the same order. They are stored as 0-based node numbers.
          const int64_t c[8] = {g.Node(b, i, j, k),
                                g.Node(b, i + 1, j, k),
                                g.Node(b, i + 1, j + 1, k),
                                g.Node(b, i, j + 1, k),
                                g.Node(b, i, j, k + 1),
                                g.Node(b, i + 1, j, k + 1),
                                g.Node(b, i + 1, j + 1, k + 1),
                                g.Node(b, i, j + 1, k + 1)};
          double dsum = 0;
          for (int q = 0; q < 8; ++q) {
            conn->nodes[size_t(e) * 8 + q] = c[q];
            dsum += depth[size_t(c[q])];
          }
          const double d = dsum / 8;
          // The layer follows the mean depth of the eight corners. With n = 1 that is (4 * 0 + 4 *
          // 2000) / 8 = 1000, so both elements get 2. The three IDs are those listed in the
          // material file.
          material->values[size_t(e)] = d < 600 ? 1 : d < 1300 ? 2 : 3;
        }

  double strike[3], down[3], normal[3];
  FaultFrame(strike, down, normal);

  for (int step = 1; step <= steps; ++step) {
    Zone z;
    z.name = "Step " + std::to_string(step);
    z.type = ZoneType_FEBrick;
    z.iMax = numNodes;
    z.jMax = numElems;
    z.kMax = 8;
    z.strand = 1;
    z.solutionTime = step;
    z.conn = conn;
    z.vars.resize(kNumDemoVars);
    for (int v = 0; v < kNumDemoVars; ++v) {
      if (v == kUserId)
        z.vars[v].data = userId;
      else if (v == kMaterial)
        z.vars[v].data = material;
      else
        z.vars[v].data = NewField(ValueLocation_Nodal, numNodes);
    }
    double* f[kNumDemoVars];
    // These point into storage already at full size; a later resize would leave them dangling. The
    // material field has one value per element and the user IDs belong to all steps, so neither
    // may be written through set().
    for (int v = 0; v < kNumDemoVars; ++v) f[v] = z.vars[v].data->values.data();

    // New fields are zero pages: a value of +0 is left unwritten and costs no memory (-0 is
    // written, its sign goes to the file).
    auto set = [&f](int v, int64_t node, double value) {
      if (value != 0.0 || std::signbit(value)) f[v][node] = value;
    };
    const double slip = kSlipPerStep * step;
    const double strain = kExtensionPerStep * step;
    for (int64_t node = 0; node < numNodes; ++node) {
      const double* p = &ref[size_t(node) * 3];
      // Extension is measured from the middle of the box, x = 1500. In step 2 a hanging-wall node
      // at x = 3000 moves 2e-5 * 1500 = 0.03 m by strain and 1.0 * 0.5 m by slip, 0.53 m east in
      // all.
      double u[3] = {strain * (p[0] - 0.5 * kLengthX), 0, 0};
      if (node >= g.NodesPerBlock())
        for (int c = 0; c < 3; ++c) u[c] += slip * down[c];
      set(kX, node, p[0] + u[0]);
      set(kY, node, p[1] + u[1]);
      set(kZ, node, p[2] + u[2]);
      set(kDispX, node, u[0]);
      set(kDispY, node, u[1]);
      set(kDispZ, node, u[2]);
      double s[6];
      CompressiveStress(depth[size_t(node)], step, s);
      // The zero YZ and ZX terms become -0 when negated, so set() writes these two fields at every
      // node.
      for (int c = 0; c < 6; ++c) set(kXX + c, node, -s[c]);  // tension positive
      if (onFault[size_t(node)]) {
        // Traction on the fault: t = sigma n, split into pressure and shear components.
        const double t[3] = {s[0] * normal[0] + s[3] * normal[1] + s[5] * normal[2],
                             s[3] * normal[0] + s[1] * normal[1] + s[4] * normal[2],
                             s[5] * normal[0] + s[4] * normal[1] + s[2] * normal[2]};
        // The stress here is still compression positive, so a pressed contact gets a positive
        // pressure. For a top node in step 1 the XX stress is 0.6634 SV, and pn = 0.75 * 0.6634 SV
        // + 0.25 SV = 0.7475 SV, about 1.467 MPa.
        const double pn = t[0] * normal[0] + t[1] * normal[1] + t[2] * normal[2];
        f[kContactP][node] = pn;
        f[kContactX][node] = t[0] * strike[0] + t[1] * strike[1] + t[2] * strike[2];
        f[kContactY][node] = t[0] * down[0] + t[1] * down[1] + t[2] * down[2];
      }
    }
    data->zones.push_back(std::move(z));
  }
}

int64_t DemoFaultNode(const DemoOptions& options) {
  const Grid g(options.size);
  // Integer halves round down, so an odd size picks the node just below the middle. With size 10
  // the 0-based node is 670 and the result 671, while its user ID is 1341.
  return g.Node(0, g.n, g.n / 2, g.n / 2) + 1;
}

bool WriteDemoInputs(const DemoOptions& options, const std::string& folder, std::string* error) {
  const Grid g(options.size);
  const int n = g.n;
  const int steps = std::max(options.steps, 1);
  const std::string dir = folder.empty() ? "." : folder;
  // One stream serves all the files; it must be emptied with str("") before each new one, or that
  // file would begin with the previous text.
  std::ostringstream s;

  // Topography: the top nodes of both blocks.
  s << "** Top surface of the demo model: user IDs of the top nodes (coordinates ignored)\n"
       "*NODE, NSET=TOPOGRAPHY\n";
  for (int b = 0; b < 2; ++b)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        if (b == 1 && i == 0) continue;  // the fault's top node is listed once, with the footwall
        double p[3];
        g.Position(b, i, j, n, p);
        s << g.UserId(g.Node(b, i, j, n)) << ", " << Num(p[0]) << ", " << Num(p[1]) << ", "
          << Num(p[2]) << "\n";
      }
  s << "**\n";
  if (!WriteText(dir + "/" + DemoFiles::kTopography, s.str(), error)) return false;

  s.str("");
  s << "** Material parameters: ID, friction angle (deg), cohesion (MPa), tensile strength (MPa)\n"
       "*FP\n1, 30, 5, 2\n2, 32, 10, 4\n3, 35, 20, 6\n**\n";
  if (!WriteText(dir + "/" + DemoFiles::kMaterials, s.str(), error)) return false;

  // The fault surface of each block, by node numbers: quadrilaterals over (j, k).
  for (int b = 0; b < 2; ++b) {
    const int i = b == 0 ? n : 0;
    s.str("");
    // The same two names are passed to intsurfaceslip below as its reference and moving block, so
    // both places must be changed together.
    s << "*NAME," << (b == 0 ? "Footwall" : "Hangingwall") << "\n*NODE\n";
    // With n = 1 the footwall file lists IDs 3, 7, 11, 15 and the hanging-wall file 16, 12, 8, 4.
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j <= n; ++j) s << g.UserId(g.Node(b, i, j, k)) << "\n";
    s << "*ELEMENT,TYPE=S4\n";
    int64_t e = 1;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j, ++e)
        s << e << ", " << g.UserId(g.Node(b, i, j, k)) << ", " << g.UserId(g.Node(b, i, j + 1, k))
          << ", " << g.UserId(g.Node(b, i, j + 1, k + 1)) << ", "
          << g.UserId(g.Node(b, i, j, k + 1)) << "\n";
    s << "**\n";
    if (!WriteText(dir + "/" + (b == 0 ? DemoFiles::kFootwall : DemoFiles::kHangingWall), s.str(),
                   error))
      return false;
  }

  // An external fault plane inside the footwall, oriented for slip in the demo's stress field:
  // strike along SHmax, dip 60 degrees; a triangulated 800 m x 800 m patch.
  {
    const double st = kSHmaxAzimuth * kPi / 180, dip = 60 * kPi / 180;
    // Both vectors have unit length and are at right angles, so u and w are true distances in
    // metres on the plane. The dip direction is 90 degrees clockwise from strike.
    const double along[3] = {std::sin(st), std::cos(st), 0};
    const double downDip[3] = {std::cos(st) * std::cos(dip), -std::sin(st) * std::cos(dip),
                               -std::sin(dip)};
    const double centre[3] = {600, 1000, -1000};
    const int m = 8;
    s.str("");
    s << "** External fault patch, coordinates in model axes (m)\n*NAME,Synthetic fault\n*NODE\n";
    for (int b = 0; b <= m; ++b)
      for (int a = 0; a <= m; ++a) {
        // Offsets run from -400 to 400 in steps of 100 m, giving 81 nodes numbered 5001 to 5081.
        const double u = -400 + 800.0 * a / m, w = -400 + 800.0 * b / m;
        s << (5001 + b * (m + 1) + a);
        for (int c = 0; c < 3; ++c) s << ", " << Num(centre[c] + u * along[c] + w * downDip[c]);
        s << "\n";
      }
    s << "*ELEMENT,TYPE=S3\n";
    int e = 1;
    for (int b = 0; b < m; ++b)
      for (int a = 0; a < m; ++a) {
        // A step in a adds 1 and a step in b adds 9. The first cell gives triangles 5001, 5002,
        // 5011 and 5001, 5011, 5010, which share a diagonal and turn the same way.
        const int p00 = 5001 + b * (m + 1) + a, p10 = p00 + 1, p01 = p00 + m + 1, p11 = p01 + 1;
        s << e++ << ", " << p00 << ", " << p10 << ", " << p11 << "\n";
        s << e++ << ", " << p00 << ", " << p11 << ", " << p01 << "\n";
      }
    s << "**\n";
    if (!WriteText(dir + "/" + DemoFiles::kExtSurface, s.str(), error)) return false;
  }

  // A well path: vertical to 800 m, then deviating east into the hanging wall.
  {
    s.str("");
    s << "** Well path, coordinates in model axes (m)\n*NAME,Well-1\n*NODE\n";
    int id = 9001;
    for (int q = 0; q <= 8; ++q)
      s << id++ << ", 400.0, 1000.0, " << Num(-10 - 790.0 * q / 8) << "\n";
    // Starts at 1 because 0 would repeat the last vertical point. The path ends at x = 2400, z =
    // -1600 and crosses the fault between q = 6 and q = 7.
    for (int q = 1; q <= 10; ++q) {
      const double t = q / 10.0;
      s << id++ << ", " << Num(400 + 2000 * t) << ", 1000.0, " << Num(-800 - 800 * t) << "\n";
    }
    s << "**\n";
    if (!WriteText(dir + "/" + DemoFiles::kPolyline, s.str(), error)) return false;
  }

  // The job: every command of the command add-on, each after a comment line that names its
  // arguments with their values (comments change nothing the macro does).
  const std::string last = "Step " + std::to_string(steps);
  const std::string folderFile = std::string("|MFBD|/");
  s.str("");
  s << "#!MC 1410\n"
       "# Demo job: every command of SabrevaneCmd on the synthetic two-block model.\n"
       "# Run it with:  minihost run demo.mcr --data model.dat --out result.dat\n"
       "# Each command follows a comment that names its arguments (see docs/commands.md).\n"
       "$!LOADADDON \"SabrevaneCmd\"\n";
  using Args = std::vector<std::pair<const char*, std::string>>;
  // The names go only into the comment line; the command holds the bare values joined by commas,
  // so their order carries the meaning. A value with a comma or quote of its own would break the
  // line up.
  auto command = [&s](const char* word, const Args& args) {
    s << "# " << word << ":";
    for (size_t a = 0; a < args.size(); ++a)
      s << (a == 0 ? " " : ", ") << args[a].first << " " << args[a].second;
    s << "\n$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='" << word;
    for (const auto& a : args) s << ", " << a.second;
    s << "'\n";
  };
  const Args axes = {{"X trend", "90"}, {"X plunge", "0"}, {"Y trend", "0"}, {"Y plunge", "0"}};
  auto with = [](Args head, const Args& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  command("geo-coordinates", with(axes, {{"north", "1"}, {"east", "1"}, {"vertical down", "1"}}));
  command("tvd", with(axes, {{"plot scaling factor", "1"},
                             {"topography file", folderFile + DemoFiles::kTopography}}));
  // The factor -1e-6 turns tension-positive pascals into compression-positive megapascals:
  // -1.962e6 becomes 1.962, the unit of the strengths in the material file.
  command("stress", with(axes, {{"stress scaling factor", "-1e-6"},
                                {"principal stresses", "1"},
                                {"mean stress", "1"},
                                {"differential stress", "1"},
                                {"stress ratio", "1"},
                                {"regime stress ratio", "1"},
                                {"horizontal stresses", "1"},
                                {"SHmax vector", "1"},
                                {"SHmax-Shmin", "1"},
                                {"horizontal ratios", "1"}}));
  command("fp", {{"stress scaling factor", "-1e-6"},
                 {"mode", "1"},
                 {"material file", folderFile + DemoFiles::kMaterials}});
  // Strike 15 and dip 60 are the orientation of the external patch. The zone names must be spelled
  // as BuildDemoDataSet makes them; with a single step both are "Step 1".
  command("cfs", with(axes, {{"stress scaling factor", "-1e-6"},
                             {"strike", "15"},
                             {"dip", "60"},
                             {"rake", "-90"},
                             {"friction angle", "30"},
                             {"cohesion", "5"},
                             {"tensile strength", "0"},
                             {"CFS", "1"},
                             {"D_CFS_S", "1"},
                             {"D_CFS_C", "1"},
                             {"first zone", "Step 1"},
                             {"second zone", last}}));
  command("sdt", with(axes, {{"stress scaling factor", "-1e-6"},
                             {"strike", "15"},
                             {"dip", "60"},
                             {"friction angle", "30"},
                             {"cohesion", "0"},
                             {"ST/DT/ST_rake", "1"},
                             {"D_ST_S/D_DT_S", "1"},
                             {"D_ST_C/D_DT_C", "1"},
                             {"first zone", "Step 1"},
                             {"second zone", last}}));
  // Hydrostatic pore pressure, the same fault plane as "cfs"; its "Pp" goes onto the surfaces
  // and the well, whose commands ask for their effective results with their last argument.
  command("porepressure", with(axes, {{"stress scaling factor", "-1e-6"},
                                      {"source (0 hydrostatic)", "0"},
                                      {"water density", "1000"},
                                      {"gravity", "9.81"},
                                      {"gradient", "10"},
                                      {"overpressure", "0"},
                                      {"variable scale", "1e-6"},
                                      {"Biot coefficient", "1"},
                                      {"stress kind (0 from the data set)", "0"},
                                      {"strike", "15"},
                                      {"dip", "60"},
                                      {"rake", "-90"},
                                      {"friction angle", "30"},
                                      {"cohesion", "5"},
                                      {"tensile strength", "0"},
                                      {"Pp", "1"},
                                      {"S1_eff/S2_eff/S3_eff", "1"},
                                      {"CFS_eff", "1"},
                                      {"ST_eff", "1"},
                                      {"dPc", "1"},
                                      {"D_dPc_S", "1"},
                                      {"D_dPc_C", "1"},
                                      {"dPc_opt", "1"},
                                      {"first zone", "Step 1"},
                                      {"second zone", last}}));
  for (const char* file : {DemoFiles::kFootwall, DemoFiles::kHangingWall})
    command("intsurface", {{"stress scaling factor", "-1e-6"},
                           {"surface stresses", "1"},
                           {"surface file", folderFile + file},
                           {"effective results", "1"}});
  command("intsurfaceslip", {{"stress scaling factor", "-1e-6"},
                             {"plot scaling factor", "1"},
                             {"moving block", "Hangingwall"},
                             {"reference block", "Footwall"}});
  command("extsurface", {{"stress scaling factor", "-1e-6"},
                         {"plot scaling factor", "1"},
                         {"normal and shear stress", "1"},
                         {"slip and dilation tendency", "1"},
                         {"Coulomb failure stress", "1"},
                         {"friction angle", "30"},
                         {"cohesion", "1"},
                         {"tension cut-off", "0"},
                         {"surface file", folderFile + DemoFiles::kExtSurface},
                         {"effective results", "1"}});
  command("extpolyline", {{"stress scaling factor", "-1e-6"},
                          {"plot scaling factor", "1"},
                          {"polyline file", folderFile + DemoFiles::kPolyline},
                          {"effective results", "1"}});
  // The macro goes last, so it is written only after all six input files were written without an
  // error.
  return WriteText(dir + "/" + DemoFiles::kMacro, s.str(), error);
}

}  // namespace minihost
