// Small models and files for the surface computations' tests: a data set of brick zones over
// given nodes with user IDs, and a fault face shared by two blocks with its surface file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"
#include "tests/support/test_support.h"

namespace surface_models {

using namespace minihost;

using Vec3 = std::array<double, 3>;
inline const double kS60 = std::sqrt(3.0) / 2;

// A file of the running test (see testsupport::TestFilePath).
inline std::string TestFilePath(const std::string& tag) {
  return testsupport::TestFilePath("surfaces_", tag);
}

// Writes a file of the running test; returns its path.
inline std::string WriteFile(const std::string& tag, const std::string& text) {
  const std::string path = TestFilePath(tag);
  testsupport::WriteFile(path, text);
  return path;
}

// A model of `steps` brick zones over the given nodes (the bricks only tie the nodes together;
// the surface computations use node values). Each step carries "Node UserID" and the extra
// variables; X, Y, Z are the positions.
inline void BuildModel(const std::vector<Vec3>& nodes, const std::vector<int64_t>& userIds,
                       int steps, int32_t strand, const std::vector<std::string>& extra = {}) {
  ResetHost();
  ResetParameterSet();
  SetCurrentAddOn(AddOnKind::Command);
  std::vector<std::string> vars = StandardModelVariables();
  vars.push_back("Node UserID");
  vars.insert(vars.end(), extra.begin(), extra.end());
  DataSet& d = Host().data;
  DeclareVariables(d, vars);
  const int64_t n = static_cast<int64_t>(nodes.size());
  std::vector<int64_t> conn;
  for (int64_t b = 0; b < (n + 7) / 8; ++b)
    for (int64_t c = 0; c < 8; ++c) conn.push_back((8 * b + c) % n);
  for (int s = 1; s <= steps; ++s) {
    const int32_t z =
        AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, n, 8, conn, strand, s);
    for (int64_t k = 0; k < n; ++k) {
      for (int c = 0; c < 3; ++c) FieldValues(d, z, std::string(1, "XYZ"[c]))[k] = nodes[k][c];
      FieldValues(d, z, "Node UserID")[k] = static_cast<double>(userIds[k]);
    }
  }
  Build_FE_Zone_List();
}

inline ValueVector& Field(int32_t zone, const std::string& var) {
  return FieldValues(Host().data, zone, var);
}

inline int32_t NumZones() {
  return TecUtilDataSetGetNumZones();
}
inline int32_t Var(const char* name) {
  return TecUtilVarGetNumByName(name);
}

inline std::vector<std::string> Errors() {
  return Host().errorMessages;
}

// Sets a node field of every step from a function of the 0-based node index and the step.
template <class F>
void SetField(const std::string& var, int steps, F f) {
  const int64_t n = static_cast<int64_t>(Field(1, var).size());
  for (int s = 1; s <= steps; ++s)
    for (int64_t k = 0; k < n; ++k) Field(s, var)[k] = f(k, s);
}

// A fault face of 3 x 2 nodes at x = 1 (y = 0, 1, 2; z = 0, 1): block A and block B each have
// their own, coincident, nodes there, plus two nodes off the face each. User IDs are not the
// node numbers: block A node k has 100 + 7k, block B node k has 500 + 3k.
struct FaultModel {
  std::vector<Vec3> nodes;
  std::vector<int64_t> ids;
  int64_t A(int j, int k) const { return 100 + 7 * (3 * k + j); }
  int64_t B(int j, int k) const { return 500 + 3 * (3 * k + j); }
};

inline FaultModel MakeFaultModel() {
  FaultModel m;
  for (int block = 0; block < 2; ++block) {
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 3; ++j) {
        m.nodes.push_back({1.0, double(j), double(k)});
        m.ids.push_back(block == 0 ? m.A(j, k) : m.B(j, k));
      }
    m.nodes.push_back({block == 0 ? 0.0 : 2.0, 0, 0});
    m.ids.push_back(block == 0 ? 90 : 490);
    m.nodes.push_back({block == 0 ? 0.0 : 2.0, 1, 1});
    m.ids.push_back(block == 0 ? 91 : 491);
  }
  return m;
}

// Surface file of block A: node lines in shuffled order; a quadrilateral (y 0..1), two
// triangles (y 1..2) and, optionally, a degenerate triangle of three collinear nodes.
inline std::string FaultFileA(const FaultModel& m, const std::string& name, bool degenerate) {
  auto id = [&](int j, int k) { return std::to_string(m.A(j, k)); };
  std::string t = "*NAME," + name + "\n*NODE\n";
  for (auto jk : {std::pair{2, 1}, {0, 0}, {1, 1}, {2, 0}, {0, 1}, {1, 0}})
    t += id(jk.first, jk.second) + "\n";
  t += "*ELEMENT,TYPE=S4\n1, " + id(0, 0) + ", " + id(1, 0) + ", " + id(1, 1) + ", " + id(0, 1) +
       "\n*ELEMENT,TYPE=S3\n2, " + id(1, 0) + ", " + id(2, 0) + ", " + id(2, 1) + "\n3, " +
       id(1, 0) + ", " + id(2, 1) + ", " + id(1, 1) + "\n";
  if (degenerate) t += "4, " + id(0, 0) + ", " + id(1, 0) + ", " + id(2, 0) + "\n";
  return t + "**\n";
}

}  // namespace surface_models
