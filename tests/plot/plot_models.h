// Small data sets for the picture tests: a block of bricks with coordinates, a stress tensor
// and fields given as functions of the position, and a polyline zone.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "minihost/dataset.h"

namespace plottest {

using Field = std::function<double(double x, double y, double z)>;

struct NamedField {
  std::string name;
  Field f;
};

// Adds a variable to every zone of the data set, zero-filled.
inline int AddNodalVar(minihost::DataSet* d, const std::string& name) {
  std::vector<FieldDataType_e> types(d->zones.size(), FieldDataType_Double);
  std::vector<ValueLocation_e> locs(d->zones.size(), ValueLocation_Nodal);
  return d->AddVar(name, types, locs, false);
}

// A zone of nx * ny * nz bricks, `h` metres on a side, from Z = 0 down to Z = -nz h (model
// axes X east, Y north, Z up). Node (i, j, k) sits at X = i h + skew * depth, Y = j h, so a
// skew leans the columns of nodes. The data set gets the variables X, Y, Z, the six stress
// components (from `stress`, six values per position) and `fields`.
inline void AddBrickZone(minihost::DataSet* d, const std::string& name, int nx, int ny, int nz,
                         double h, double skew,
                         const std::function<void(double, double, double, double[6])>& stress,
                         const std::vector<NamedField>& fields) {
  const char* stressNames[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                                "XY Stress", "YZ Stress", "ZX Stress"};
  std::vector<std::string> names = {"X", "Y", "Z"};
  for (const char* s : stressNames) names.push_back(s);
  for (const NamedField& f : fields) names.push_back(f.name);
  minihost::Zone z;
  z.name = name;
  z.type = ZoneType_FEBrick;
  const int64_t nodes = int64_t(nx + 1) * (ny + 1) * (nz + 1);
  z.iMax = nodes;
  z.jMax = int64_t(nx) * ny * nz;
  z.kMax = 8;
  std::vector<FieldDataType_e> types(d->varNames.size(), FieldDataType_Double);
  std::vector<ValueLocation_e> locs(d->varNames.size(), ValueLocation_Nodal);
  const int zone = d->AddZone(z, types, locs);
  for (const std::string& n : names)
    if (d->FindVar(n) < 0) AddNodalVar(d, n);
  minihost::Zone& zz = d->zones[zone];
  auto node = [&](int i, int j, int k) { return (int64_t(k) * (ny + 1) + j) * (nx + 1) + i; };
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const double depth = k * h;
        const double x = i * h + skew * depth, y = j * h, zc = -depth;
        const int64_t n = node(i, j, k);
        auto set = [&](const std::string& var, double v) {
          zz.vars[d->FindVar(var)].data->values[n] = v;
        };
        set("X", x);
        set("Y", y);
        set("Z", zc);
        double s[6];
        stress(x, y, zc, s);
        for (int c = 0; c < 6; ++c) set(stressNames[c], s[c]);
        for (const NamedField& f : fields) set(f.name, f.f(x, y, zc));
      }
  zz.conn->nodesPerElem = 8;
  zz.conn->nodes.clear();
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int64_t c[8] = {node(i, j, k),
                              node(i + 1, j, k),
                              node(i + 1, j + 1, k),
                              node(i, j + 1, k),
                              node(i, j, k + 1),
                              node(i + 1, j, k + 1),
                              node(i + 1, j + 1, k + 1),
                              node(i, j + 1, k + 1)};
        zz.conn->nodes.insert(zz.conn->nodes.end(), c, c + 8);
      }
}

// A line-segment zone through the given positions (model X, Y, Z), with per-node values of
// the named variables (one vector per variable, in `values`).
inline void AddLineZone(minihost::DataSet* d, const std::string& name,
                        const std::vector<std::array<double, 3>>& points,
                        const std::vector<std::pair<std::string, std::vector<double>>>& values) {
  minihost::Zone z;
  z.name = name;
  z.type = ZoneType_FELineSeg;
  z.iMax = static_cast<int64_t>(points.size());
  z.jMax = z.iMax - 1;
  z.kMax = 2;
  std::vector<FieldDataType_e> types(d->varNames.size(), FieldDataType_Double);
  std::vector<ValueLocation_e> locs(d->varNames.size(), ValueLocation_Nodal);
  const int zone = d->AddZone(z, types, locs);
  minihost::Zone& zz = d->zones[zone];
  for (size_t i = 0; i < points.size(); ++i) {
    for (int c = 0; c < 3; ++c)
      zz.vars[d->FindVar(std::string(1, "XYZ"[c]))].data->values[i] = points[i][c];
  }
  for (const auto& v : values) {
    int var = d->FindVar(v.first);
    if (var < 0) var = AddNodalVar(d, v.first);
    for (size_t i = 0; i < v.second.size(); ++i) zz.vars[var].data->values[i] = v.second[i];
  }
  zz.conn->nodesPerElem = 2;
  zz.conn->nodes.clear();
  for (int64_t e = 0; e + 1 < z.iMax; ++e) {
    zz.conn->nodes.push_back(e);
    zz.conn->nodes.push_back(e + 1);
  }
}

}  // namespace plottest
