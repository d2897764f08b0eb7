#!/usr/bin/python3
"""minihost's VTK files opened by ParaView itself (pvpython, Debian's python3-paraview).

The demo's result.pvd, and the demo's result.dat converted to a collection and to a .vtu in
each encoding (base64 and raw, each plain and zlib-compressed), are opened with ParaView's
readers; every part at every time step must hold the points, cells and arrays of result.dat
(read here on its own), value for value. The default encoding must open; raw appended data
either opens whole or, where ParaView's XML reader cannot read appended data (ParaView 5.11
with an expat that defers reparsing), not at all: never with other values.

Run by the system interpreter, it starts itself again under pvpython; without pvpython it says
so in one line and exits 77 (skipped).

usage: vtk_paraview_check.py MINIHOST WORKDIR
"""
import os
import shutil
import subprocess
import sys

if os.environ.get("SABRE_UNDER_PVPYTHON") != "1":
    pvpython = shutil.which("pvpython") or ("/usr/bin/pvpython" if os.path.exists(
        "/usr/bin/pvpython") else None)
    if not pvpython:
        print("pvpython not found (Debian's python3-paraview): ParaView's reading is not checked")
        sys.exit(77)
    os.environ["SABRE_UNDER_PVPYTHON"] = "1"
    os.execv(pvpython, [pvpython, "--force-offscreen-rendering", os.path.abspath(__file__),
                        *sys.argv[1:]])

import re  # noqa: E402
import xml.etree.ElementTree as ET  # noqa: E402

import numpy as np  # noqa: E402
from paraview import simple  # noqa: E402
from paraview import servermanager  # noqa: E402
from vtkmodules.util.numpy_support import vtk_to_numpy  # noqa: E402
from vtkmodules.vtkCommonCore import vtkLogger  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dat_blocks import read_dat  # noqa: E402

# A file ParaView cannot parse is an outcome here, not noise.
vtkLogger.SetStderrVerbosity(vtkLogger.VERBOSITY_OFF)

MINIHOST, WORK = sys.argv[1], sys.argv[2]
shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
failures = []
PARTS = ("XX Stress", "YY Stress", "ZZ Stress", "XY Stress", "YZ Stress", "ZX Stress")
CORNERS = {"FEBRICK": 8, "FEQUADRILATERAL": 4, "FETRIANGLE": 3, "FELINESEG": 2}


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)
    return ok


def run(*args):
    r = subprocess.run([MINIHOST, *args], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"minihost {' '.join(args)} failed ({r.returncode}): {r.stderr}")


def same(a, b):
    return a.shape == b.shape and np.array_equal(a, b, equal_nan=True)


def compare(grid, z, names, where):
    """Problems of one part against its zone of result.dat; [] when they agree."""
    problems = []
    if grid is None or grid.GetNumberOfPoints() != z["nodes"]:
        n = None if grid is None else grid.GetNumberOfPoints()
        return [f"{where}: {n} points, the zone has {z['nodes']}"]
    xyz = np.column_stack([z["values"][a] for a in ("X", "Y", "Z")])
    if not same(vtk_to_numpy(grid.GetPoints().GetData()).astype(float), xyz):
        problems.append(f"{where}: points differ")
    cells = grid.GetCells()
    conn = vtk_to_numpy(cells.GetConnectivityArray())
    if grid.GetNumberOfCells() != z["elems"] or not same(
            conn.reshape(z["elems"], CORNERS[z["type"]]), z["conn"]):
        problems.append(f"{where}: cells differ")
    # Every array ParaView shows is a variable of the zone (or the tensor or vector made of
    # them), and every variable is one of its arrays.
    expected = {}
    for name in names[3:]:
        expected[("cell" if name in z["cell"] else "point", name)] = z["values"][name]
    if all(p in z["values"] for p in PARTS) and "XX Stress" not in z["cell"]:
        expected[("point", "Stress")] = np.column_stack([z["values"][p] for p in PARTS])
    if all(p in z["values"] for p in ("SHx", "SHy", "SHz")) and "SHx" not in z["cell"]:
        expected[("point", "SH")] = np.column_stack(
            [z["values"][p] for p in ("SHx", "SHy", "SHz")])
    seen = set()
    for where_, data in (("point", grid.GetPointData()), ("cell", grid.GetCellData())):
        for i in range(data.GetNumberOfArrays()):
            array = data.GetAbstractArray(i)
            key = (where_, array.GetName())
            seen.add(key)
            if key not in expected:
                problems.append(f"{where}: {where_} array {key[1]} is no variable of the zone")
            elif not same(vtk_to_numpy(array).astype(float), expected[key]):
                problems.append(f"{where}: {where_} array {key[1]} differs")
    for key in expected.keys() - seen:
        problems.append(f"{where}: {key[0]} array {key[1]} is missing")
    if ("point", "Stress") in expected:
        tensors = grid.GetPointData().GetTensors()
        if tensors is None or tensors.GetName() != "Stress":
            problems.append(f"{where}: Stress is not the active tensor")
    return problems


def blocks(data):
    """The leaves of a composite data set in order (the parts of a collection)."""
    out = []
    it = data.NewIterator()
    it.SkipEmptyNodesOff()
    it.InitTraversal()
    while not it.IsDoneWithTraversal():
        out.append(it.GetCurrentDataObject())
        it.GoToNextItem()
    return out


def read_collection(path):
    """(entry, grid) for every data set of the collection, as ParaView shows it at its time."""
    reader = simple.PVDReader(FileName=path)
    reader.UpdatePipelineInformation()
    entries = ET.parse(path).getroot().find("Collection")
    out = []
    for t in sorted({float(e.get("timestep")) for e in entries}):
        reader.UpdatePipeline(t)
        parts = blocks(servermanager.Fetch(reader))
        for e in entries:
            if float(e.get("timestep")) == t:
                part = int(e.get("part"))
                out.append((e, parts[part] if part < len(parts) else None))
    order = {id(e): k for k, e in enumerate(entries)}
    out.sort(key=lambda pair: order[id(pair[0])])
    simple.Delete(reader)
    return out


def read_vtu(path):
    reader = simple.XMLUnstructuredGridReader(FileName=[path])
    reader.UpdatePipeline()
    grid = servermanager.Fetch(reader)
    simple.Delete(reader)
    return grid


def empty(grid):
    return grid is None or (grid.GetNumberOfPoints() == 0 and
                            grid.GetPointData().GetNumberOfArrays() == 0)


demo = os.path.join(WORK, "demo")
run("demo", demo, "--size", "3")
names, zones = read_dat(os.path.join(demo, "result.dat"))
by_name = {z["name"]: z for z in zones}
version = servermanager.vtkSMProxyManager.GetVersionMajor(), \
    servermanager.vtkSMProxyManager.GetVersionMinor()

# (label, file, options): the demo's own collection and convert's outputs.
step = zones[-1]["name"]
for z in zones:
    if z["type"] == "FEBRICK":
        step = z["name"]
files = [("demo's result.pvd", os.path.join(demo, "result.pvd"), None)]
for encoding in ("base64", "raw"):
    for compress in (False, True):
        label = encoding + (" + zlib" if compress else "")
        options = ["--vtk-encoding", encoding] + (["--compress"] if compress else [])
        stem = os.path.join(WORK, encoding + ("_zlib" if compress else ""))
        run("convert", os.path.join(demo, "result.dat"), stem + ".pvd", *options)
        run("convert", os.path.join(demo, "result.dat"), stem + ".vtu", *options)
        files.append((label + " .pvd", stem + ".pvd", encoding))
        files.append((label + " .vtu", stem + ".vtu", encoding))

for label, path, encoding in files:
    if path.endswith(".pvd"):
        parts = [(f"{label} {e.get('file')} ({e.get('name')})", by_name[e.get("name")], grid)
                 for e, grid in read_collection(path)]
        check(len(parts) == len(zones), f"{label}: {len(parts)} data sets for {len(zones)} zones")
    else:
        parts = [(label, by_name[step], read_vtu(path))]
    if encoding == "raw" and all(empty(grid) for _, _, grid in parts):
        # Documented: ParaView 5.11 reads no appended data with an expat that defers reparsing.
        check(version < (5, 12), f"{label}: ParaView {version[0]}.{version[1]} opens no part")
        print(f"{label}: ParaView {version[0]}.{version[1]} opens none of the {len(parts)} parts")
        continue
    problems = [p for where, z, grid in parts for p in compare(grid, z, names, where)]
    for p in problems[:10]:
        check(False, p)
    check(len(problems) <= 10, f"{label}: {len(problems) - 10} more problems")
    if not problems:
        print(f"{label}: ParaView {version[0]}.{version[1]} opens all {len(parts)} parts, "
              "every array equal to result.dat")

if failures:
    sys.exit(f"{len(failures)} checks failed")
print("all checks passed")
