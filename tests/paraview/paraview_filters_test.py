"""The ParaView plug-in's filters against the add-ons' own values (run by pvpython).

usage: pvpython --force-offscreen-rendering paraview_filters_test.py MINIHOST PLUGIN WORKDIR

The demo job runs through minihost into WORKDIR; ParaView reads its collection (every step and
part) and each filter's arrays are compared with the values the add-ons stored, read by meshio,
step by step: bit for bit where the filter runs the add-ons' kernel. Also: a tensor of 9
components and one with labelled components in the Voigt order, a cell tensor, the normal and
shear stress against a direct evaluation, and bad input, which must give ParaView error messages
and no crash. Prints the largest difference per array."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy as np  # noqa: E402
from paraview_support import (array, bit_equal, largest_difference, leaves, readable_pvd,  # noqa: E402
                              run, stored_steps)

from paraview.simple import LoadPlugin, PVDReader, PVTrivialProducer, SetActiveSource  # noqa: E402

minihost, plugin, work = sys.argv[1:4]
# The plug-in's filters: FracturePotential, PorePressure, StepAndCumulativeDifferences,
# StressAttributes, StressesOnPlane.
LoadPlugin(plugin, remote=False, ns=globals())
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
demo = os.path.join(work, "demo")
run([minihost, "demo", demo])

# A second job on the demo's result: the fracture potential with uniform parameters.
with open(os.path.join(work, "uniform_fp.mcr"), "w") as f:
    f.write("#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
            "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='fp, -1e-6, 0, 28, 7, 3'\n")
run([minihost, "run", os.path.join(work, "uniform_fp.mcr"), "--data",
     os.path.join(demo, "result.dat"), "--out", os.path.join(work, "uniform_fp.pvd")])

failures = []
largest = {}  # (filter, array) -> largest difference over every step

STRESS_ARRAYS = ["S1", "S1tr", "S1pl", "S2", "S2tr", "S2pl", "S3", "S3tr", "S3pl",
                 "(S1+S2+S3)/3", "S1-S3", "(S2-S3)/(S1-S3)", "RSR", "SHmax", "SHazi", "Shmin",
                 "SV", "SHx", "SHy", "SHz", "SHmax-Shmin", "SHmax/Shmin", "SHmax/SV", "Shmin/SV",
                 "0.5(SHmax-Shmin)/SV"]


def compare(what, name, got, want, exact=True, tolerance=0.0):
    d = largest_difference(got, want)
    key = (what, name)
    largest[key] = max(largest.get(key, 0.0), d)
    if exact and not bit_equal(got, want):
        failures.append(f"{what}: {name} differs from the add-ons' value (largest {d:.3g})")
    if not exact and not d <= tolerance:
        failures.append(f"{what}: {name} differs by {d:.3g} (allowed {tolerance:.3g})")


def model_block(proxy, time):
    """The model's data set (part 0 of the collection) of the filter's output at `time`."""
    proxy.UpdatePipeline(time)
    return leaves(proxy.GetClientSideObject().GetOutputDataObject(0))[0]


stored = stored_steps(os.path.join(demo, "result.pvd"))
uniform = stored_steps(os.path.join(work, "uniform_fp.pvd"))
reader = PVDReader(FileName=readable_pvd(os.path.join(demo, "result.pvd"),
                                         os.path.join(work, "readable")))
times = list(reader.TimestepValues)
if times != sorted(stored) or len(times) != 3:
    failures.append(f"time steps {times}, the result has {sorted(stored)}")

# The demo macro's parameters: default axes and scale; cfs and sdt on strike 15, dip 60.
attributes = StressAttributes(Input=reader)
cfs = StressesOnPlane(Input=reader, Strike=15, Dip=60, Rake=-90, FrictionAngle=30, Cohesion=5,
                      TensileStrength=0)
sdt = StressesOnPlane(Input=reader, Strike=15, Dip=60, Rake=0, FrictionAngle=30, Cohesion=0)
fp_material = FracturePotential(Input=reader, PerMaterial=1, MaterialArray="Material ID",
                                MaterialTable=[1, 30, 5, 2, 2, 32, 10, 4, 3, 35, 20, 6])
fp_uniform = FracturePotential(Input=reader, FrictionAngle=28, Cohesion=7, TensileStrength=3)
cfs_changes = StepAndCumulativeDifferences(Input=cfs, Arrays=["CFS"], ReferenceStep=0,
                                           LastStep=2)
# The demo's porepressure command: hydrostatic, Biot 1, the cfs plane and strengths.
pore_demo = PorePressure(Input=reader, Strike=15, Dip=60, Rake=-90, FrictionAngle=30, Cohesion=5,
                         TensileStrength=0, PressureSource=0, Density=1000, Gravity=9.81, Biot=1)
pore_demo_changes = StepAndCumulativeDifferences(Input=pore_demo, Arrays=["dPc"])
PORE_ARRAYS = ["Pp", "S1_eff", "S2_eff", "S3_eff", "CFS_eff", "ST_eff", "dPc", "dPc_opt"]
sdt_changes = StepAndCumulativeDifferences(Input=sdt, Arrays=["ST", "DT"])

R = np.array([[0.0, 1.0, 0.0], [1.0, 0.0, 0.0], [0.0, 0.0, -1.0]])  # the default geo frame
for t in times:
    want = stored[t].point_data
    blocks = leaves(attributes.GetClientSideObject().GetOutputDataObject(0))
    out = model_block(attributes, t)
    if out.GetNumberOfPoints() != len(stored[t].points):
        failures.append(f"step {t}: {out.GetNumberOfPoints()} points, the result has "
                        f"{len(stored[t].points)}")
        continue
    for name in STRESS_ARRAYS:
        compare("Stress Attributes", name, array(out, name), want[name])
    compare("Stress Attributes", "SH", array(out, "SH"), want["SH"])
    # Every other part of the collection (surfaces, polyline) got its attributes too.
    parts = leaves(attributes.GetClientSideObject().GetOutputDataObject(0))
    if len(parts) != 5 or any(p.GetPointData().GetArray("S1") is None for p in parts):
        failures.append(f"step {t}: not every part of the collection has S1")

    out = model_block(cfs, t)
    compare("Stresses On Plane (cfs)", "CFS", array(out, "CFS"), want["CFS"])
    # Normal and shear stress against a direct evaluation of the plane's normal and traction.
    strike, dip = np.radians(15.0), np.radians(60.0)
    n_geo = np.array([-np.sin(strike) * np.sin(dip), np.cos(strike) * np.sin(dip), -np.cos(dip)])
    n = R.T @ n_geo
    c = -1e-6 * np.asarray(want["Stress"])
    S = np.stack([c[:, [0, 3, 5]], c[:, [3, 1, 4]], c[:, [5, 4, 2]]], axis=1)
    traction = S @ n
    sn = traction @ n
    tau = np.sqrt(np.maximum((traction * traction).sum(axis=1) - sn * sn, 0.0))
    size = np.abs(c).max()
    compare("Stresses On Plane (cfs)", "Normal Stress", array(out, "Normal Stress"), sn, False,
            1e-12 * size)
    compare("Stresses On Plane (cfs)", "Shear Stress", array(out, "Shear Stress"), tau, False,
            1e-6 * size)

    out = model_block(sdt, t)
    for name in ["ST", "DT", "ST_rake"]:
        compare("Stresses On Plane (sdt)", name, array(out, name), want[name])

    compare("Fracture Potential (per material)", "FP", array(model_block(fp_material, t), "FP"),
            want["FP"])
    compare("Fracture Potential (uniform)", "FP", array(model_block(fp_uniform, t), "FP"),
            uniform[t].point_data["FP"])

    out = model_block(cfs_changes, t)
    for name in ["D_CFS_S", "D_CFS_C"]:
        compare("Step And Cumulative Differences", name, array(out, name), want[name])
    out = model_block(sdt_changes, t)
    for name in ["D_ST_S", "D_DT_S", "D_ST_C", "D_DT_C"]:
        compare("Step And Cumulative Differences", name, array(out, name), want[name])

    # The add-ons' porepressure results, where the demo job has that command.
    if "Pp" in want:
        out = model_block(pore_demo_changes, t)
        for name in PORE_ARRAYS + ["D_dPc_S", "D_dPc_C"]:
            compare("Pore Pressure (porepressure)", name, array(out, name), want[name])
    elif t == times[0]:
        print("the demo has no porepressure results: Pore Pressure is checked against the "
              "formulas only")

# ---- Pore pressure with other parameters, on the last step, against a direct evaluation -------
alpha, over, mu, c0, phi = 0.8, 1.0, np.tan(np.radians(30.0)), 5.0, np.radians(30.0)
pore = PorePressure(Input=reader, Strike=15, Dip=60, Rake=-90, FrictionAngle=30, Cohesion=c0,
                    TensileStrength=0, Biot=alpha, Overpressure=over)
want = stored[times[-1]].point_data
out = model_block(pore, times[-1])
P = 1000.0 * 9.81 * np.asarray(want["TVD"]) * 1e-6 + over
c = -1e-6 * np.asarray(want["Stress"])
S = np.stack([c[:, [0, 3, 5]], c[:, [3, 1, 4]], c[:, [5, 4, 2]]], axis=1)
size = np.abs(c).max()
principal = np.linalg.eigvalsh(S)[:, ::-1]
compare("Pore Pressure", "Pp", array(out, "Pp"), P, False, 1e-12 * size)
for k, name in enumerate(["S1_eff", "S2_eff", "S3_eff"]):
    compare("Pore Pressure", name, array(out, name), principal[:, k] - alpha * P, False,
            1e-12 * size)
traction = S @ n
sn = traction @ n - alpha * P
tau = np.sqrt(np.maximum((traction * traction).sum(axis=1) - (traction @ n) ** 2, 0.0))
compare("Pore Pressure", "ST_eff", array(out, "ST_eff"),
        np.where(sn < 1e-20, -999.0, (tau - c0) / sn / mu), False, 1e-6)
compare("Pore Pressure", "dPc", array(out, "dPc"),
        np.where(sn < 0.0, -999.0, (sn - (tau - c0) / mu) / alpha), False, 1e-6 * size)
centre = 0.5 * (principal[:, 0] + principal[:, 2]) - alpha * P
radius = 0.5 * (principal[:, 0] - principal[:, 2])
compare("Pore Pressure", "dPc_opt", array(out, "dPc_opt"),
        np.where(centre < 0.0, -999.0,
                 (centre - (radius - c0 * np.cos(phi)) / np.sin(phi)) / alpha), False, 1e-9 * size)
# Effective CFS - total CFS = mu alpha P wherever both are values (the add-ons' CFS).
both = (np.asarray(want["CFS"]) != -999.0) & (array(out, "CFS_eff") != -999.0)
compare("Pore Pressure", "CFS_eff", array(out, "CFS_eff")[both] - np.asarray(want["CFS"])[both],
        mu * alpha * P[both], False, 1e-9 * size)

# ---- Other forms of the tensor, on the last step's values ---------------------------------------
from vtkmodules.util.numpy_support import numpy_to_vtk  # noqa: E402
from vtkmodules.vtkCommonCore import vtkPoints  # noqa: E402
from vtkmodules.vtkCommonDataModel import VTK_VERTEX, vtkUnstructuredGrid  # noqa: E402

last = stored[times[-1]]
voigt6 = np.asarray(last.point_data["Stress"], dtype=np.float64)  # XX YY ZZ XY YZ XZ
xx, yy, zz, xy, yz, xz = voigt6.T
grid = vtkUnstructuredGrid()
pts = vtkPoints()
pts.SetData(numpy_to_vtk(np.ascontiguousarray(last.points, dtype=np.float64), deep=1))
grid.SetPoints(pts)
count = len(last.points)
grid.Allocate(count)
for i in range(count):
    grid.InsertNextCell(VTK_VERTEX, 1, [i])


def add(attributes, name, values, labels=None):
    a = numpy_to_vtk(np.ascontiguousarray(values, dtype=np.float64), deep=1)
    a.SetName(name)
    for k, label in enumerate(labels or []):
        a.SetComponentName(k, label)
    attributes.AddArray(a)


add(grid.GetPointData(), "Full", np.stack([xx, xy, xz, xy, yy, yz, xz, yz, zz], axis=1))
voigt_labels = ["sigma_11", "sigma_22", "sigma_33", "sigma_23", "sigma_13", "sigma_12"]
add(grid.GetPointData(), "Labelled", np.stack([xx, yy, zz, yz, xz, xy], axis=1), voigt_labels)
# One vertex cell per point: the cell tensor of cell i is the point tensor of point i.
add(grid.GetCellData(), "CellStress", voigt6)
add(grid.GetCellData(), "Material ID", np.asarray(stored[times[-1]].point_data["Node UserID"]) % 3 + 1)
add(grid.GetPointData(), "Five", voigt6[:, :5])
add(grid.GetPointData(), "T", voigt6)
source = PVTrivialProducer()
source.GetClientSideObject().SetOutput(grid)

for association, name in [("POINTS", "Full"), ("POINTS", "Labelled"), ("CELLS", "CellStress")]:
    f = StressAttributes(Input=source, Stress=[association, name])
    f.UpdatePipeline()
    out = f.GetClientSideObject().GetOutputDataObject(0)
    for a in STRESS_ARRAYS:
        compare(f"Stress Attributes ({name})", a, array(out, a, association == "CELLS"),
                last.point_data[a])
f = FracturePotential(Input=source, Stress=["CELLS", "CellStress"], PerMaterial=1,
                      MaterialTable=[1, 28, 7, 3, 2, 28, 7, 3, 3, 28, 7, 3])
f.UpdatePipeline()
compare("Fracture Potential (cell tensor)", "FP",
        array(f.GetClientSideObject().GetOutputDataObject(0), "FP", True),
        uniform[times[-1]].point_data["FP"])

# ---- A material the table does not list: -999 at its cells' points, also where a listed cell
# shares them ------------------------------------------------------------------------------------
# The demo's surfaces and well are of material 0, which the demo's table does not list.
for k, part in enumerate(leaves(fp_material.GetClientSideObject().GetOutputDataObject(0))[1:]):
    values = array(part, "FP")
    if not (values == -999.0).all():
        failures.append(f"Fracture Potential (per material): part {k + 2} of material 0 has FP "
                        f"{sorted(set(values.tolist()))[:3]}, not -999")
# Two hexahedra sharing a face: material 1 (listed) and 9 (not listed); the points of the first
# only take the parameters of material 1 (friction 30, cohesion 5, tension 2).
from vtkmodules.vtkCommonDataModel import VTK_HEXAHEDRON  # noqa: E402
hexes = vtkUnstructuredGrid()
hex_points = vtkPoints()
corners = [(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1, 2)]
for c in corners:
    hex_points.InsertNextPoint(*c)
hexes.SetPoints(hex_points)
hexes.InsertNextCell(VTK_HEXAHEDRON, 8, [0, 1, 4, 3, 6, 7, 10, 9])
hexes.InsertNextCell(VTK_HEXAHEDRON, 8, [1, 2, 5, 4, 7, 8, 11, 10])
add(hexes.GetPointData(), "Stress", voigt6[:12])
add(hexes.GetCellData(), "Material ID", np.array([1.0, 9.0]))
hex_source = PVTrivialProducer()
hex_source.GetClientSideObject().SetOutput(hexes)
f = FracturePotential(Input=hex_source, PerMaterial=1, MaterialTable=[1, 30, 5, 2])
f.UpdatePipeline()
got = array(f.GetClientSideObject().GetOutputDataObject(0), "FP")
only_first = [0, 3, 6, 9]
full12 = -1e-6 * voigt6[:12, [0, 3, 5, 3, 1, 4, 5, 4, 2]]  # row by row
principal = np.linalg.eigvalsh(full12.reshape(12, 3, 3))
centre = 0.5 * (principal[:, 2] + principal[:, 0])
radius = 0.5 * (principal[:, 2] - principal[:, 0])
fp_first = radius / (5.0 * np.cos(np.radians(30.0)) + centre * np.sin(np.radians(30.0)))
want = np.full(12, -999.0)
want[only_first] = fp_first[only_first]
compare("Fracture Potential (a material not listed)", "FP", got, want, False, 1e-12)

# ---- The tensor the Stress list picks by itself ----------------------------------------------
# A strain before the stress in the alphabet and no active tensor: "(automatic)" takes the
# array named Stress, whether or not the input's arrays were known when the filter was made.
# (pvpython fills the list from the active source, as the GUI does from the selected one.)
two = vtkUnstructuredGrid()
two.SetPoints(pts)
two.Allocate(count)
for i in range(count):
    two.InsertNextCell(VTK_VERTEX, 1, [i])
add(two.GetPointData(), "Strain", voigt6 * 1e-11)
add(two.GetPointData(), "Stress", voigt6)
two_source = PVTrivialProducer()
two_source.GetClientSideObject().SetOutput(two)
SetActiveSource(two_source)
made_before = StressAttributes(Input=two_source)
two_source.UpdatePipeline()
SetActiveSource(two_source)
made_after = StressAttributes(Input=two_source)
for made, when in [(made_before, "before"), (made_after, "after")]:
    made.UpdatePipeline()
    compare(f"Stress Attributes (automatic, made {when} the input was read)", "S1",
            array(made.GetClientSideObject().GetOutputDataObject(0), "S1"), last.point_data["S1"])
if made_after.Stress[1] != "(automatic)":
    failures.append(f"the Stress list of a data set without an active tensor shows "
                    f"{made_after.Stress[1]!r}, not (automatic)")
# The active tensor is what the list shows.
two.GetPointData().SetActiveTensors("Stress")
two_source = PVTrivialProducer()
two_source.GetClientSideObject().SetOutput(two)
two_source.UpdatePipeline()
SetActiveSource(two_source)
if StressAttributes(Input=two_source).Stress[1] != "Stress":
    failures.append("the Stress list does not show the active tensor")

# ---- Differences: the default arrays, data without time steps, blocks without the arrays -------
# The demo's result holds the add-ons' D_CFS_C from the first step, which the input passes on;
# from the second step the filter's own differ from them.
out = model_block(StepAndCumulativeDifferences(Input=cfs, ReferenceStep=1), times[-1])
now, before = model_block(cfs, times[-1]), model_block(cfs, times[-2])
for name in ["CFS", "ST", "DT"]:
    a, b = array(now, name), array(before, name)
    compare("Step And Cumulative Differences (default arrays)", f"D_{name}_C",
            array(out, f"D_{name}_C"), np.where((a == -999.0) | (b == -999.0), -999.0, a - b))
from vtkmodules.vtkCommonDataModel import vtkMultiBlockDataSet  # noqa: E402
no_time_plane = StressesOnPlane(Input=source, Stress=["POINTS", "T"])
no_time = StepAndCumulativeDifferences(Input=no_time_plane, Arrays=["CFS"])
no_time.UpdatePipeline()
single = no_time.GetClientSideObject().GetOutputDataObject(0)
for name in ["D_CFS_S", "D_CFS_C"]:
    compare("Step And Cumulative Differences (no time steps)", name,
            array(single, name) if single.GetPointData().GetArray(name) else np.ones(1),
            np.zeros(count))
blocks = vtkMultiBlockDataSet()
with_cfs = vtkUnstructuredGrid()
with_cfs.DeepCopy(grid)
add(with_cfs.GetPointData(), "CFS", np.asarray(last.point_data["CFS"]))
blocks.SetBlock(0, with_cfs)
blocks.SetBlock(1, hexes)           # no CFS
blocks.SetBlock(2, vtkUnstructuredGrid())  # no points
block_source = PVTrivialProducer()
block_source.GetClientSideObject().SetOutput(blocks)
by_block = StepAndCumulativeDifferences(Input=block_source, Arrays=["CFS"])
by_block.UpdatePipeline()
result = by_block.GetClientSideObject().GetOutputDataObject(0)
if result.GetNumberOfBlocks() != 3 or result.GetBlock(0).GetPointData().GetArray("D_CFS_S") is None:
    failures.append("Step And Cumulative Differences: the block with CFS got no D_CFS_S beside a "
                    "block without CFS and an empty one")

# The largest difference per array over every step; a filter whose arrays are all bit for bit
# the add-ons' on one line.
for what in sorted({w for w, _ in largest}):
    names = sorted(n for w, n in largest if w == what)
    if all(largest[(what, n)] == 0.0 for n in names) and len(names) > 4:
        print(f"{what}: all {len(names)} arrays bit for bit equal")
        continue
    for name in names:
        print(f"{what}: {name} largest difference {largest[(what, name)]:.3g}")

# ---- Bad input: an error in ParaView's output, no crash -----------------------------------------
# Each case runs in a process of its own, which must end normally with the message on its output;
# in composite data a block without the tensor is passed on with a warning.
BAD = os.path.join(work, "bad_input.py")
with open(BAD, "w") as f:
    f.write(f"""
import sys
from paraview.simple import *
from vtkmodules.vtkCommonDataModel import vtkUnstructuredGrid
from vtkmodules.util.numpy_support import numpy_to_vtk
import numpy as np
LoadPlugin({plugin!r}, remote=False, ns=globals())
case = sys.argv[1]
grid = vtkUnstructuredGrid()
def add(name, n):
    a = numpy_to_vtk(np.ones((4, n)), deep=1)
    a.SetName(name)
    grid.GetPointData().AddArray(a)
from vtkmodules.vtkCommonCore import vtkPoints
p = vtkPoints(); p.SetNumberOfPoints(4); grid.SetPoints(p)
add("Five", 5)
add("T", 6)
src = PVTrivialProducer()
src.GetClientSideObject().SetOutput(grid)
def grid_with(name, n):
    g = vtkUnstructuredGrid()
    q = vtkPoints(); q.SetNumberOfPoints(4); g.SetPoints(q)
    a = numpy_to_vtk(np.ones((4, n)), deep=1)
    a.SetName(name)
    g.GetPointData().AddArray(a)
    return g
if case in ("blocks", "noblock"):
    from vtkmodules.vtkCommonDataModel import vtkMultiBlockDataSet
    mb = vtkMultiBlockDataSet()
    mb.SetBlock(0, grid_with("Stress", 6) if case == "blocks" else grid_with("Other", 1))
    mb.SetBlock(1, grid_with("Other", 1))
    src.GetClientSideObject().SetOutput(mb)
    f = StressAttributes(Input=src)
    f.UpdatePipeline()
    out = f.GetClientSideObject().GetOutputDataObject(0)
    print("S1 in block 1:", out.GetNumberOfBlocks() == 2 and
          out.GetBlock(0).GetPointData().GetArray("S1") is not None)
elif case == "celldepth":
    from vtkmodules.vtkCommonDataModel import VTK_VERTEX
    for i in range(4):
        grid.InsertNextCell(VTK_VERTEX, 1, [i])
    a = numpy_to_vtk(np.ones((4, 6)), deep=1)
    a.SetName("Stress")
    grid.GetCellData().AddArray(a)
    add("TVD", 1)
    f = PorePressure(Input=src, Stress=["CELLS", "Stress"])
elif case == "several":
    add("averageStress", 6)
    add("stressEffectiveInitial", 6)
    f = StressAttributes(Input=src, Stress=["POINTS", "(automatic)"])
elif case == "none":
    f = StressAttributes(Input=src)
    f.Stress = ["POINTS", ""]
elif case == "five":
    f = StressesOnPlane(Input=src, Stress=["POINTS", "Five"])
else:
    f = FracturePotential(Input=src, Stress=["POINTS", "Stress"])
f.UpdatePipeline()
print("ended normally")
""")
pvpython = os.environ.get("PVPYTHON", "pvpython")
for case, message in [
        ("none", "No stress tensor chosen, and the input has no active tensor and no point or "
                 "cell array of 6 or 9 components whose name holds Stress or Sigma"),
        ("several", "No stress tensor chosen, and 2 arrays of the input could be the stress: "
                    "'averageStress' (6 components, point data), 'stressEffectiveInitial' (6 "
                    "components, point data): choose one in Stress."),
        ("five", "The array 'Five' has 5 components; a stress tensor has 6"),
        ("other", "The input has no point or cell array 'Stress'"),
        ("blocks", "No stress tensor in block 2: passed on without results"),
        ("celldepth", "The stress tensor is cell data, but 'TVD' is a point array"),
        ("noblock", "No block of the input has the stress tensor (block 1 and 1 other block(s))")]:
    r = subprocess.run([pvpython, "--force-offscreen-rendering", BAD, case], capture_output=True,
                       text=True, timeout=120)
    text = r.stdout + r.stderr
    if r.returncode != 0 or "ended normally" not in text:
        failures.append(f"bad input '{case}': exit {r.returncode}\n{text[-2000:]}")
    elif message not in text:
        failures.append(f"bad input '{case}': no message {message!r} in\n{text[-2000:]}")
    elif case == "blocks" and "S1 in block 1: True" not in text:
        failures.append(f"the block with the tensor got no results:\n{text[-2000:]}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("every filter equals the add-ons' values")
