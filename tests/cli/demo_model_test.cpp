// The demo model and its input files: the geometry the demo relies on (two blocks with their
// own nodes on one fault plane), node numbers, material layers, stresses and contact tractions
// against closed forms, and input files that name nodes the model has.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "minihost/macro.h"
#include "tests/support/command_harness.h"

using namespace minihost;
using cmdtest::ReadFile;

namespace {

constexpr double kPi = 3.141592653589793;

const ValueVector& Values(const DataSet& d, int zone, const char* var) {
  const int32_t v = d.FindVar(var);
  EXPECT_GE(v, 0) << var;
  return d.zones.at(zone).vars.at(v).data->values;
}

// First integers of the data lines of a section that starts with `head` (up to the next line
// that begins with '*').
std::vector<std::vector<long long>> SectionRows(const std::string& text, const std::string& head) {
  std::vector<std::vector<long long>> rows;
  std::istringstream in(text);
  std::string line;
  bool open = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '*') {
      open = line.rfind(head, 0) == 0;
      continue;
    }
    if (!open) continue;
    for (char& c : line)
      if (c == ',') c = ' ';
    std::istringstream fields(line);
    std::vector<long long> row;
    double v;
    while (fields >> v) row.push_back(static_cast<long long>(std::llround(v)));
    rows.push_back(row);
  }
  return rows;
}

class DemoModel : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.size = 4;
    BuildDemoDataSet(options_, &data_);
  }
  DemoOptions options_;
  DataSet data_;
};

TEST_F(DemoModel, TwoBrickBlocksWithTheirOwnNodesOnTheFault) {
  ASSERT_EQ(data_.zones.size(), 3u);
  const int n = options_.size;
  const int64_t perBlock = int64_t(n + 1) * (n + 1) * (n + 1);
  for (size_t z = 0; z < data_.zones.size(); ++z) {
    const Zone& zone = data_.zones[z];
    EXPECT_EQ(zone.name, "Step " + std::to_string(z + 1));
    EXPECT_EQ(zone.type, ZoneType_FEBrick);
    EXPECT_EQ(zone.iMax, 2 * perBlock);
    EXPECT_EQ(zone.jMax, 2 * int64_t(n) * n * n);
  }
  // Reference positions (coordinates minus displacements) of the nodes that lie on the fault:
  // each block has one node at each fault position, and no element joins the two blocks.
  const auto& x = Values(data_, 2, "X");
  const auto& y = Values(data_, 2, "Y");
  const auto& z = Values(data_, 2, "Z");
  const auto& dx = Values(data_, 2, "X Displacement");
  const auto& dz = Values(data_, 2, "Z Displacement");
  const double tanDip = std::tan(demo::kFaultDip * kPi / 180);
  std::map<std::pair<long long, long long>, std::set<int>> faultNodes;  // (y, z) -> blocks
  for (int64_t k = 0; k < 2 * perBlock; ++k) {
    const double rx = x[k] - dx[k], rz = z[k] - dz[k];
    const double fx = demo::kFaultTopX - rz / tanDip;
    const int block = k < perBlock ? 0 : 1;
    if (block == 0)
      EXPECT_LE(rx, fx + 1e-6);
    else
      EXPECT_GE(rx, fx - 1e-6);
    if (std::fabs(rx - fx) < 1e-6)
      faultNodes[{std::llround(y[k] * 1000), std::llround(rz * 1000)}].insert(block);
  }
  EXPECT_EQ(faultNodes.size(), size_t(n + 1) * (n + 1));
  for (const auto& f : faultNodes) EXPECT_EQ(f.second.size(), 2u);
  const auto& conn = data_.zones[0].conn->nodes;
  for (size_t e = 0; e < conn.size() / 8; ++e) {
    std::set<bool> blocks;
    for (int c = 0; c < 8; ++c) blocks.insert(conn[e * 8 + c] < perBlock);
    EXPECT_EQ(blocks.size(), 1u) << "element " << e;
  }
}

TEST_F(DemoModel, UserIdsUniqueAndNotTheNodeNumbers) {
  const auto& ids = Values(data_, 0, "Node UserID");
  std::set<double> unique(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), ids.size());
  int64_t same = 0;
  for (size_t k = 0; k < ids.size(); ++k) same += ids[k] == double(k + 1);
  EXPECT_LT(same, int64_t(ids.size() / 10));
  // Shared by every step, like the material.
  EXPECT_EQ(data_.zones[0].vars[data_.FindVar("Node UserID")].data,
            data_.zones[2].vars[data_.FindVar("Node UserID")].data);
}

TEST_F(DemoModel, StressIsLithostaticPlusTectonicInPascalTensionPositive) {
  // At every node: vertical stress of the cover plus rho g depth, horizontal principal stresses at
  // the azimuth of SHmax with the ratios of the step, in the model axes X east, Y north, Z up.
  const double a = demo::kSHmaxAzimuth * kPi / 180;
  for (int step = 1; step <= 3; ++step) {
    const auto& y = Values(data_, step - 1, "Y");
    const auto& z = Values(data_, step - 1, "Z");
    const auto& dz = Values(data_, step - 1, "Z Displacement");
    const auto& xx = Values(data_, step - 1, "XX Stress");
    const auto& yy = Values(data_, step - 1, "YY Stress");
    const auto& zz = Values(data_, step - 1, "ZZ Stress");
    const auto& xy = Values(data_, step - 1, "XY Stress");
    for (size_t k = 0; k < z.size(); k += 7) {
      const double depth =
          demo::kTopoAmplitude * std::sin(2 * kPi * y[k] / demo::kLengthY) - (z[k] - dz[k]);
      const double sv =
          demo::kGravity * (demo::kCoverDensity * demo::kCoverThickness + demo::kDensity * depth);
      EXPECT_NEAR(-zz[k], sv, 1e-6 * sv + 1e-6);
      // Horizontal stress along the SHmax azimuth and across it: t = S h.
      const double hx = std::sin(a), hy = std::cos(a);
      const double along = -(xx[k] * hx * hx + 2 * xy[k] * hx * hy + yy[k] * hy * hy);
      const double across = -(xx[k] * hy * hy - 2 * xy[k] * hx * hy + yy[k] * hx * hx);
      EXPECT_NEAR(along, demo::kSHmaxRatio * sv, 1e-6 * sv + 1e-6);
      EXPECT_NEAR(across, demo::ShminRatio(step) * sv, 1e-6 * sv + 1e-6);
    }
  }
}

TEST_F(DemoModel, MaterialLayersDeepenDownward) {
  const int32_t m = data_.FindVar("Material ID");
  ASSERT_GE(m, 0);
  const auto& field = *data_.zones[0].vars[m].data;
  EXPECT_EQ(field.location, ValueLocation_CellCentered);
  EXPECT_EQ(std::set<double>(field.values.begin(), field.values.end()),
            (std::set<double>{1, 2, 3}));
  // Along a column of elements (the first of block 0), the material never decreases downward.
  const int n = options_.size;
  double above = 0;
  for (int k = n - 1; k >= 0; --k) {
    const double v = field.values[size_t(k) * n * n];
    EXPECT_GE(v, above);
    above = v;
  }
}

TEST_F(DemoModel, ContactTractionsOnFaultNodesOnly) {
  const auto& p = Values(data_, 0, "Contact Pressure");
  const auto& tx = Values(data_, 0, "Contact, X Component Traction");
  const auto& ty = Values(data_, 0, "Contact, Y Component Traction");
  const auto& zz = Values(data_, 0, "ZZ Stress");
  const auto& xx = Values(data_, 0, "XX Stress");
  const auto& yy = Values(data_, 0, "YY Stress");
  const auto& xy = Values(data_, 0, "XY Stress");
  const double d = demo::kFaultDip * kPi / 180;
  const double nrm[3] = {std::sin(d), 0, std::cos(d)};
  int64_t onFault = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    if (p[k] == 0 && tx[k] == 0 && ty[k] == 0) continue;
    ++onFault;
    // Normal stress on the fault plane, compression positive, from the stress tensor.
    const double sxx = -xx[k], syy = -yy[k], szz = -zz[k], sxy = -xy[k];
    const double t[3] = {sxx * nrm[0], sxy * nrm[0], szz * nrm[2]};
    EXPECT_NEAR(p[k], t[0] * nrm[0] + t[2] * nrm[2], 1e-6 * std::fabs(p[k]) + 1e-6);
    EXPECT_NEAR(tx[k], t[1], 1e-6 * std::fabs(p[k]) + 1e-6);  // along strike (north)
    (void)syy;
  }
  const int n = options_.size;
  EXPECT_EQ(onFault, 2 * int64_t(n + 1) * (n + 1));  // every fault node of both blocks
}

TEST_F(DemoModel, InputFilesNameNodesOfTheModel) {
  const std::string dir = cmdtest::ScratchDir("demo_inputs");
  std::string error;
  ASSERT_TRUE(WriteDemoInputs(options_, dir, &error)) << error;
  const auto& idValues = Values(data_, 0, "Node UserID");
  const std::set<long long> ids(idValues.begin(), idValues.end());
  const auto topo = SectionRows(ReadFile(dir + "/topography.txt"), "*NODE");
  const int n = options_.size;
  EXPECT_EQ(topo.size(), size_t(2 * (n + 1) * (n + 1) - (n + 1)));
  for (const auto& r : topo) EXPECT_EQ(ids.count(r.at(0)), 1u) << r.at(0);
  for (const char* f : {"footwall.txt", "hangingwall.txt"}) {
    SCOPED_TRACE(f);
    const std::string text = ReadFile(dir + "/" + f);
    const auto nodes = SectionRows(text, "*NODE");
    const auto quads = SectionRows(text, "*ELEMENT,TYPE=S4");
    EXPECT_EQ(nodes.size(), size_t(n + 1) * (n + 1));
    EXPECT_EQ(quads.size(), size_t(n) * n);
    std::set<long long> surface;
    for (const auto& r : nodes) {
      EXPECT_EQ(ids.count(r.at(0)), 1u);
      surface.insert(r.at(0));
    }
    for (const auto& q : quads) {
      ASSERT_EQ(q.size(), 5u);
      for (int c = 1; c < 5; ++c) EXPECT_EQ(surface.count(q[c]), 1u);
    }
  }
  // The macro runs all eleven commands.
  Macro macro;
  ASSERT_TRUE(ReadMacroFile(dir + "/demo.mcr", &macro, &error)) << error;
  std::set<std::string> words;
  for (const MacroCommand& c : macro.commands)
    if (c.kind == MacroCommand::AddOnCommand)
      words.insert(c.command.substr(0, c.command.find(',')));
  EXPECT_EQ(words, (std::set<std::string>{"geo-coordinates", "tvd", "stress", "fp", "cfs", "sdt",
                                          "intsurface", "intsurfaceslip", "extsurface",
                                          "extpolyline", "porepressure"}));
}

TEST_F(DemoModel, DataFileRoundTrip) {
  const std::string path = cmdtest::ScratchDir("demo_round_trip") + "/model.dat";
  std::string error;
  ASSERT_TRUE(WriteDataFile(path, data_, error)) << error;
  DataSet back;
  ASSERT_TRUE(ReadDataFile(path, back, error)) << error;
  ASSERT_EQ(back.varNames, data_.varNames);
  ASSERT_EQ(back.zones.size(), data_.zones.size());
  for (size_t z = 0; z < data_.zones.size(); ++z)
    for (size_t v = 0; v < data_.varNames.size(); ++v)
      EXPECT_EQ(back.zones[z].vars[v].data->values, data_.zones[z].vars[v].data->values)
          << data_.varNames[v] << " in zone " << z + 1;
}

}  // namespace
