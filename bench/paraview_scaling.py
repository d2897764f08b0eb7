#!/usr/bin/env python3
"""Parallel efficiency of the ParaView plug-in under MPI: pvbatch on 1, 2, 4 and 8 processes
reads the size-80 demo's last step, a .pvtu of 8 pieces written by minihost convert --pieces,
and computes the stress attributes. The time is the wall time from a barrier before the read to
a barrier after the filter (reading included; the filter alone also shown), the best of
--repeat runs; efficiency = T1 / (N TN). Goal: at least 70 % at 4 processes.

usage: bench/paraview_scaling.py [--build build] [--size 80] [--pieces 8] [--ranks 1,2,4,8]
                                 [--repeat 3] [--work DIR]"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
from paraview_support import readable_pvtu, run  # noqa: E402

SCRIPT = """
import sys, time
from paraview.simple import *
from paraview import servermanager
LoadPlugin(sys.argv[1], remote=False, ns=globals())
controller = servermanager.vtkProcessModule.GetProcessModule().GetGlobalController()
controller.Barrier()
start = time.perf_counter()
grid = XMLPartitionedUnstructuredGridReader(FileName=sys.argv[2])
grid.UpdatePipeline()
controller.Barrier()
read = time.perf_counter()
attributes = StressAttributes(Input=grid)
attributes.UpdatePipeline()
controller.Barrier()
end = time.perf_counter()
if controller.GetLocalProcessId() == 0:
    points = attributes.GetDataInformation().GetNumberOfPoints()
    print(f"seconds {end - start:.4f} filter {end - read:.4f} points {points}")
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--size", type=int, default=80)
    ap.add_argument("--pieces", type=int, default=8)
    ap.add_argument("--ranks", default="1,2,4,8")
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--work", default=None)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    minihost = os.path.join(build, "bin", "minihost")
    plugin = os.path.join(build, "lib", "paraview-plugins", "SabrevaneParaView",
                          "SabrevaneParaView.so")
    work = os.path.abspath(a.work or os.path.join(build, f"paraview_scaling_{a.size}"))
    os.makedirs(work, exist_ok=True)
    demo = os.path.join(work, "demo")
    if not os.path.exists(os.path.join(demo, "result.dat")):
        print(f"== minihost demo --size {a.size}", flush=True)
        run([minihost, "demo", demo, "--size", str(a.size)])
    pvtu = os.path.join(work, f"step3_{a.pieces}.pvtu")
    if not os.path.exists(pvtu):
        print(f"== minihost convert --pieces {a.pieces}", flush=True)
        run([minihost, "convert", os.path.join(demo, "result.dat"), pvtu, "--pieces",
             str(a.pieces)])
    pvtu = readable_pvtu(pvtu, os.path.join(work, "readable"))
    script = os.path.join(work, "scaling.py")
    with open(script, "w") as f:
        f.write(SCRIPT)
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    print(f"== machine: {os.cpu_count()} cores, load average {load}")
    times = {}
    for n in [int(r) for r in a.ranks.split(",")]:
        best = None
        for _ in range(a.repeat):
            r = subprocess.run(["mpiexec", "--allow-run-as-root", "--oversubscribe", "-np", str(n),
                                "pvbatch", "--symmetric", script, plugin, pvtu],
                               capture_output=True, text=True, timeout=1800)
            m = re.search(r"seconds (\S+) filter (\S+) points (\d+)", r.stdout)
            if r.returncode != 0 or not m:
                sys.exit(f"pvbatch on {n} processes failed:\n{r.stdout}{r.stderr}")
            t = (float(m.group(1)), float(m.group(2)))
            best = t if best is None else (min(best[0], t[0]), min(best[1], t[1]))
        times[n] = best
        print(f"{n} processes: {best[0]:.3f} s, of which the filter {best[1]:.3f} s "
              f"({m.group(3)} points on process 0)", flush=True)
    first = min(times)
    t1, f1 = times[first][0] * first, times[first][1] * first
    print("\n| processes | read + stress attributes, s | speed-up | efficiency | "
          "stress attributes alone, s | efficiency |\n|---|---|---|---|---|---|")
    for n, (t, f) in times.items():
        print(f"| {n} | {t:.3f} | {t1 / t:.2f} | {100 * t1 / (n * t):.0f} % | {f:.3f} | "
              f"{100 * f1 / (n * f):.0f} % |")


if __name__ == "__main__":
    main()
