#include "tests/support/model_builder.h"

#include <algorithm>
#include <stdexcept>

#include "minihost/datafile.h"

namespace minihost {

const std::vector<std::string>& StandardModelVariables() {
  static const std::vector<std::string> names = {
      "X",         "Y",         "Z",         "XX Stress",      "YY Stress",      "ZZ Stress",
      "XY Stress", "YZ Stress", "ZX Stress", "X Displacement", "Y Displacement", "Z Displacement"};
  return names;
}

void DeclareVariables(DataSet& data, const std::vector<std::string>& names) {
  data.Clear();
  data.varNames = names;
}

int32_t AppendZone(DataSet& data, const std::string& name, ZoneType_e type, int64_t numNodes,
                   int32_t nodesPerElem, const std::vector<int64_t>& connectivity, int32_t strand,
                   double solutionTime, const std::vector<std::string>& cellCentred) {
  Zone z;
  z.name = name;
  z.type = type;
  z.strand = strand;
  z.solutionTime = solutionTime;
  z.iMax = numNodes;
  if (type == ZoneType_Ordered) {
    z.jMax = z.kMax = 1;
  } else {
    z.jMax = nodesPerElem > 0 ? static_cast<int64_t>(connectivity.size()) / nodesPerElem : 0;
    z.kMax = nodesPerElem;
    auto conn = std::make_shared<Connectivity>();
    conn->nodesPerElem = nodesPerElem;
    conn->nodes = connectivity;
    z.conn = conn;
  }
  std::vector<FieldDataType_e> types(data.varNames.size(), FieldDataType_Double);
  std::vector<ValueLocation_e> locations(data.varNames.size(), ValueLocation_Nodal);
  for (const std::string& c : cellCentred) {
    int32_t v = data.FindVar(c);
    if (v >= 0) locations[static_cast<size_t>(v)] = ValueLocation_CellCentered;
  }
  return data.AddZone(std::move(z), types, locations) + 1;
}

ValueVector& FieldValues(DataSet& data, int32_t zone, const std::string& var) {
  int32_t v = data.FindVar(var);
  if (v < 0 || zone < 1 || zone > static_cast<int32_t>(data.zones.size()))
    throw std::out_of_range("no variable " + var + " in zone " + std::to_string(zone));
  return data.zones[static_cast<size_t>(zone - 1)].vars[static_cast<size_t>(v)].data->values;
}

BrickGrid MakeBrickGrid(int64_t nx, int64_t ny, int64_t nz, double x0, double y0, double z0,
                        double h) {
  BrickGrid g;
  const int64_t px = nx + 1, py = ny + 1, pz = nz + 1;
  g.numNodes = px * py * pz;
  g.numElems = nx * ny * nz;
  g.xyz.resize(static_cast<size_t>(3 * g.numNodes));
  for (int64_t k = 0; k < pz; ++k)
    for (int64_t j = 0; j < py; ++j)
      for (int64_t i = 0; i < px; ++i) {
        const size_t n = static_cast<size_t>((k * py + j) * px + i);
        g.xyz[3 * n] = x0 + h * static_cast<double>(i);
        g.xyz[3 * n + 1] = y0 + h * static_cast<double>(j);
        g.xyz[3 * n + 2] = z0 + h * static_cast<double>(k);
      }
  g.conn.reserve(static_cast<size_t>(8 * g.numElems));
  auto id = [&](int64_t i, int64_t j, int64_t k) { return (k * py + j) * px + i; };
  for (int64_t k = 0; k < nz; ++k)
    for (int64_t j = 0; j < ny; ++j)
      for (int64_t i = 0; i < nx; ++i) {
        const int64_t c[8] = {
            id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
            id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        g.conn.insert(g.conn.end(), c, c + 8);
      }
  return g;
}

bool WriteDemoModelFile(const DemoOptions& options, const std::string& path, std::string* error) {
  DataSet model;
  BuildDemoDataSet(options, &model);
  return WriteDataFile(path, model, *error);
}

}  // namespace minihost
