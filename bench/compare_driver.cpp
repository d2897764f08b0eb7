// The C++ side of bench/compare: the batch host's own pieces (data-file reader, add-on loader,
// macro runner) with a clock around each, so that the compute time of every add-on command is
// told apart from the time spent reading the model.
//
//   compare_driver generate SIZE MODEL.dat [SHEAR]
//       writes the demo model of that size as a data file; with SHEAR > 0 every stress
//       component of every node gets a random part of up to SHEAR times the node's vertical
//       stress, so that the principal axes vary from node to node as in a real model (the
//       demo's layered state is diagonal but for one horizontal shear)
//   compare_driver run MODEL.dat JOB.mcr REPEAT EXPORT_DIR [VARIABLE ...]
//       reads the model, runs each macro command REPEAT times (timing every run), times the bare
//       eigen-decomposition and stress-attribute kernel over the stress tensors of the FE zones,
//       and writes the named node variables of every FE zone as raw doubles to EXPORT_DIR
//
// The timings and the exported files are listed in EXPORT_DIR/timings.json (the add-on's own
// console lines go to standard output).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"
#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "minihost/macro.h"

using namespace minihost;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

int Generate(int size, const std::string& path, double shear) {
  DemoOptions options;
  options.size = size;
  DataSet data;
  BuildDemoDataSet(options, &data);
  if (shear > 0) {
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int32_t zz = data.FindVar("ZZ Stress");
    for (Zone& z : data.zones) {
      if (z.NumNodes() != data.zones[0].NumNodes()) continue;
      ValueVector* comp[6];
      for (int c = 0; c < 6; ++c)
        comp[c] = &z.vars[static_cast<size_t>(data.FindVar(kStressComponentNames[c]))].data->values;
      const auto& sv = z.vars[static_cast<size_t>(zz)].data->values;
      for (size_t k = 0; k < sv.size(); ++k) {
        const double amplitude = shear * std::fabs(sv[k]);
        for (int c = 0; c < 6; ++c) (*comp[c])[k] += amplitude * u(rng);
      }
    }
  }
  std::string error;
  if (!WriteDataFile(path, data, error)) {
    std::fprintf(stderr, "compare_driver: %s\n", error.c_str());
    return 2;
  }
  return 0;
}

// Zones with the node and element counts of zone 1: the steps of the model.
std::vector<const Zone*> FeZones(const DataSet& d) {
  std::vector<const Zone*> out;
  for (const Zone& z : d.zones)
    if (z.NumNodes() == d.zones[0].NumNodes() && z.NumElems() == d.zones[0].NumElems())
      out.push_back(&z);
  return out;
}

int Run(const std::string& model, const std::string& job, int repeat, const std::string& exportDir,
        const std::vector<std::string>& exportVars) {
  std::string error;
  Macro macro;
  if (!ReadMacroFile(job, &macro, &error)) {
    std::fprintf(stderr, "compare_driver: %s\n", error.c_str());
    return 2;
  }
  HostState& h = Host();
  h.echoMessages = true;
  auto start = Clock::now();
  if (!ReadDataFile(model, h.data, error)) {
    std::fprintf(stderr, "compare_driver: %s\n", error.c_str());
    return 2;
  }
  const double readSeconds = Since(start);
  // Bytes of the values and connectivity the data set holds (shared storage counted once).
  int64_t modelBytes = 0;
  {
    std::vector<const void*> seen;
    for (const Zone& z : h.data.zones) {
      for (const ZoneVar& v : z.vars) {
        if (!v.data || std::find(seen.begin(), seen.end(), v.data.get()) != seen.end()) continue;
        seen.push_back(v.data.get());
        modelBytes += static_cast<int64_t>(v.data->values.size() * sizeof(double));
      }
      if (z.conn && std::find(seen.begin(), seen.end(), z.conn.get()) == seen.end()) {
        seen.push_back(z.conn.get());
        modelBytes += static_cast<int64_t>(z.conn->nodes.size() * sizeof(int64_t));
      }
    }
  }
  const std::vector<const Zone*> steps = FeZones(h.data);
  const int64_t nodesPerStep = steps.empty() ? 0 : steps[0]->NumNodes();
  const int64_t nodes = nodesPerStep * static_cast<int64_t>(steps.size());

  MacroHooks hooks;
  hooks.readDataSet = [](const std::string& f, std::string* e) {
    return ReadDataFile(f, Host().data, *e);
  };
  hooks.writeDataSet = [](const std::string& f, std::string* e) {
    return WriteDataFile(f, Host().data, *e);
  };
  std::string commands;
  for (const MacroCommand& c : macro.commands) {
    Macro one;
    one.fileName = macro.fileName;
    one.commands = {c};
    const int runs = c.kind == MacroCommand::AddOnCommand ? repeat : 1;
    std::string seconds;
    for (int r = 0; r < runs; ++r) {
      start = Clock::now();
      if (RunMacro(one, hooks) != RunStatus::Ok) return 1;
      const double s = Since(start);
      ClearHostLogs();
      seconds += (r ? ", " : "") + std::to_string(s);
    }
    if (c.kind != MacroCommand::AddOnCommand) continue;
    commands += std::string(commands.empty() ? "" : ",\n    ") +
                "{\"command\": " + Json(c.command) + ", \"seconds\": [" + seconds + "]}";
  }

  // The bare kernels over the same tensors, packed as the zone loops read them.
  std::vector<double> comps(static_cast<size_t>(6 * nodes));
  const int32_t stressVar[6] = {h.data.FindVar("XX Stress"), h.data.FindVar("YY Stress"),
                                h.data.FindVar("ZZ Stress"), h.data.FindVar("XY Stress"),
                                h.data.FindVar("YZ Stress"), h.data.FindVar("ZX Stress")};
  for (size_t s = 0; s < steps.size(); ++s)
    for (int c = 0; c < 6; ++c) {
      const auto& v = steps[s]->vars[static_cast<size_t>(stressVar[c])].data->values;
      for (int64_t k = 0; k < nodesPerStep; ++k)
        comps[static_cast<size_t>(6 * (static_cast<int64_t>(s) * nodesPerStep + k) + c)] = v[k];
    }
  const double rot[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};  // X east, Y north, Z up
  double eigenBest = 1e30, kernelBest = 1e30, sink = 0;
  for (int r = 0; r < repeat; ++r) {
    start = Clock::now();
    for (int64_t k = 0; k < nodes; ++k) {
      double a[3][3], d[3], v[3][3];
      stress_tensor_from_components(&comps[static_cast<size_t>(6 * k)], -1e-6, a);
      int nrot;
      eigen33(a, d, v, nrot);
      sink += d[0] + v[0][0];
    }
    eigenBest = std::min(eigenBest, Since(start));
    start = Clock::now();
    for (int64_t k = 0; k + 1 < nodes; k += 2) {
      StressAttributes a0, a1;
      stress_attributes_pair(&comps[static_cast<size_t>(6 * k)],
                             &comps[static_cast<size_t>(6 * k + 6)], -1e-6, rot, rot, a0, a1);
      sink += a0.S1 + a1.S1;
    }
    kernelBest = std::min(kernelBest, Since(start));
  }

  std::string exported;
  for (const std::string& name : exportVars) {
    const int32_t v = h.data.FindVar(name);
    if (v < 0) continue;
    std::string files;
    for (size_t s = 0; s < steps.size(); ++s) {
      const std::string file = exportDir + "/z" + std::to_string(s + 1) + "_v" + std::to_string(v);
      const auto& values = steps[s]->vars[static_cast<size_t>(v)].data->values;
      FILE* f = std::fopen(file.c_str(), "wb");
      if (!f || std::fwrite(values.data(), sizeof(double), values.size(), f) != values.size()) {
        std::fprintf(stderr, "compare_driver: cannot write %s\n", file.c_str());
        if (f) std::fclose(f);
        return 2;
      }
      std::fclose(f);
      files += (s ? ", " : "") + Json(file);
    }
    exported += std::string(exported.empty() ? "" : ",\n    ") + Json(name) + ": [" + files + "]";
  }

  const std::string jsonFile = exportDir + "/timings.json";
  FILE* json = std::fopen(jsonFile.c_str(), "w");
  if (!json) {
    std::fprintf(stderr, "compare_driver: cannot write %s\n", jsonFile.c_str());
    return 2;
  }
  std::fprintf(
      json,
      "{\"read_seconds\": %.6f, \"model_bytes\": %lld, \"nodes_per_step\": %lld, \"steps\": %zu,\n"
      "  \"commands\": [\n    %s],\n"
      "  \"eigen33_seconds\": %.6f, \"stress_kernel_seconds\": %.6f, \"checksum\": %.17g,\n"
      "  \"exported\": {\n    %s}}\n",
      readSeconds, static_cast<long long>(modelBytes), static_cast<long long>(nodesPerStep),
      steps.size(), commands.c_str(), eigenBest, kernelBest, sink, exported.c_str());
  std::fclose(json);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "generate" && (argc == 4 || argc == 5))
    return Generate(std::atoi(argv[2]), argv[3], argc == 5 ? std::atof(argv[4]) : 0.0);
  if (what == "run" && argc >= 6) {
    std::vector<std::string> vars(argv + 6, argv + argc);
    return Run(argv[2], argv[3], std::max(1, std::atoi(argv[4])), argv[5], vars);
  }
  std::fprintf(stderr,
               "usage:\n  compare_driver generate SIZE MODEL.dat [SHEAR]\n"
               "  compare_driver run MODEL.dat JOB.mcr REPEAT EXPORT_DIR [VARIABLE ...]\n");
  return 2;
}
