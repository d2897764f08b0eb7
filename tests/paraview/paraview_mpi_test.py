"""The plug-in under MPI: pvbatch on 4 ranks over a 4-piece .pvtu gives, piece for piece, the
values of one process (run by pvpython).

usage: pvpython --force-offscreen-rendering paraview_mpi_test.py MINIHOST PLUGIN PVBATCH MPIEXEC WORKDIR

minihost writes the demo's last step as four pieces (convert --pieces 4), which together must
be the zone (read by meshio); every rank reads its piece and runs the filters; the arrays of rank r must be bit for bit those of piece r in the
one-process run over the whole grid, which appends the pieces in order. The same for the step
and cumulative differences over the three steps (a collection of partitioned grids), on 4
pieces and on 2, where two ranks hold no piece and must pass their empty data on."""
import glob
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import numpy as np  # noqa: E402
from paraview_support import bit_equal, readable_pvtu, run, stored_steps  # noqa: E402

minihost, plugin, pvbatch, mpiexec, work = sys.argv[1:6]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
demo = os.path.join(work, "demo")
run([minihost, "demo", demo])
pvtu = os.path.join(work, "step3.pvtu")
run([minihost, "convert", os.path.join(demo, "result.dat"), pvtu, "--pieces", "4"])
failures = []

# The pieces together are the zone: every element once, every node with its values.
import meshio  # noqa: E402
import xml.etree.ElementTree as ET  # noqa: E402
whole = stored_steps(os.path.join(demo, "result.pvd"))[3.0]
pieces = [meshio.read(os.path.join(work, p.get("Source")))
          for p in ET.parse(pvtu).getroot().iter("Piece")]
cells = sum(len(c.data) for m in pieces for c in m.cells)
if len(pieces) != 4 or cells != sum(len(c.data) for c in whole.cells):
    failures.append(f"{len(pieces)} pieces of {cells} cells, the zone has "
                    f"{sum(len(c.data) for c in whole.cells)}")
ids = np.asarray(whole.point_data["Node UserID"])
row = {v: i for i, v in enumerate(ids)}
seen = set()
for m in pieces:
    rows = [row[v] for v in np.asarray(m.point_data["Node UserID"])]
    seen.update(rows)
    for name in ("XX Stress", "Stress", "TVD"):
        if not bit_equal(m.point_data[name], np.asarray(whole.point_data[name])[rows]):
            failures.append(f"piece values of {name} differ from the zone's")
    if not bit_equal(m.points, np.asarray(whole.points)[rows]):
        failures.append("piece points differ from the zone's")
if len(seen) != len(ids):
    failures.append(f"the pieces hold {len(seen)} of the {len(ids)} nodes")
# Piece counts the zone cannot have are usage or file errors with a message.
for n, message in [("0", "--pieces expects a whole number from 1 to 4096"),
                   ("2001", "the pieces must be 1 to 2000")]:
    r = subprocess.run([minihost, "convert", os.path.join(demo, "result.dat"),
                        os.path.join(work, "bad.pvtu"), "--pieces", n], capture_output=True,
                       text=True)
    if r.returncode != 2 or message not in r.stderr or os.path.exists(os.path.join(work, "bad.pvtu")):
        failures.append(f"--pieces {n}: exit {r.returncode}, {r.stderr!r}")

pvtu = readable_pvtu(pvtu, os.path.join(work, "readable"))

ARRAYS = ["S1", "S1tr", "S3pl", "SHmax", "SHazi", "RSR", "SH", "CFS", "ST", "DT", "ST_rake",
          "Normal Stress", "Shear Stress", "FP", "Node UserID"]
PIPELINE = f"""
from paraview.simple import *
LoadPlugin({plugin!r}, remote=False, ns=globals())
reader = XMLPartitionedUnstructuredGridReader(FileName={pvtu!r})
a = StressAttributes(Input=reader)
p = StressesOnPlane(Input=a, Strike=15, Dip=60, Rake=-90, FrictionAngle=30, Cohesion=5)
f = FracturePotential(Input=p, FrictionAngle=30, Cohesion=10, TensileStrength=1)
f.UpdatePipeline()
data = f.GetClientSideObject().GetOutputDataObject(0)
from vtkmodules.util.numpy_support import vtk_to_numpy
values = {{n: vtk_to_numpy(data.GetPointData().GetArray(n)) for n in {ARRAYS!r}}}
"""
with open(os.path.join(work, "ranks.py"), "w") as f:
    f.write(PIPELINE + f"""
import numpy as np
from paraview import servermanager
rank = servermanager.vtkProcessModule.GetProcessModule().GetPartitionId()
np.savez({os.path.join(work, 'rank')!r} + str(rank) + ".npz", **values)
""")
# pvpython runs as an MPI process of its own: its MPI settings must not reach mpiexec.
env = {k: v for k, v in os.environ.items() if not k.startswith(("OMPI_", "PMIX_", "OPAL_"))}
r = subprocess.run([mpiexec, "--allow-run-as-root", "--oversubscribe", "-np", "4", pvbatch,
                    "--symmetric", "--force-offscreen-rendering", os.path.join(work, "ranks.py")],
                   capture_output=True, text=True, timeout=300, env=env)
if r.returncode != 0:
    sys.exit(f"pvbatch under mpiexec failed ({r.returncode}):\n{r.stdout}{r.stderr}")

# One process over the whole grid: the pieces one after another.
from paraview.simple import LoadPlugin  # noqa: E402
namespace = {}
exec(PIPELINE, namespace)
serial = namespace["values"]

ranks = [dict(np.load(os.path.join(work, f"rank{k}.npz"))) for k in range(4)]
if sorted(glob.glob(os.path.join(work, "rank*.npz"))) != [os.path.join(work, f"rank{k}.npz")
                                                         for k in range(4)]:
    failures.append("not every rank wrote its values")
sizes = [len(v["S1"]) for v in ranks]
if sum(sizes) != len(serial["S1"]) or min(sizes) == 0:
    failures.append(f"the ranks hold {sizes} points, the whole grid {len(serial['S1'])}")
start = 0
for k, values in enumerate(ranks):
    for name in ARRAYS:
        want = serial[name][start:start + sizes[k]]
        if not bit_equal(values[name], want):
            failures.append(f"rank {k}: {name} differs from the one-process run")
    start += sizes[k]

# ---- The time steps under MPI: the step and cumulative differences ------------------------------
# Every step of the demo as a partitioned grid, listed by a collection; 4 ranks on 4 pieces, and
# on 2 pieces, where two ranks hold nothing and must pass their empty piece on.
TEMPORAL = ["Node UserID", "CFS", "D_CFS_S", "D_CFS_C", "D_ST_S", "D_DT_C"]


def series(pieces):
    folder = os.path.join(work, f"series{pieces}")
    os.makedirs(folder)
    entries = []
    for step in (1, 2, 3):
        grid = os.path.join(folder, f"step{step}.pvtu")
        run([minihost, "convert", os.path.join(demo, "result.dat"), grid, "--zone", f"Step {step}",
             "--pieces", str(pieces)])
        grid = readable_pvtu(grid, os.path.join(folder, "readable"))
        entries.append(f'<DataSet timestep="{step}" part="0" file="{grid}"/>')
    collection = os.path.join(folder, "steps.pvd")
    with open(collection, "w") as f:
        f.write('<?xml version="1.0"?>\n<VTKFile type="Collection" version="0.1"><Collection>'
                + "".join(entries) + "</Collection></VTKFile>\n")
    return collection


def temporal_pipeline(collection, out):
    return f"""
import numpy as np
from paraview.simple import *
from paraview import servermanager
from vtkmodules.util.numpy_support import vtk_to_numpy
LoadPlugin({plugin!r}, remote=False, ns=globals())
reader = PVDReader(FileName={collection!r})
p = StressesOnPlane(Input=reader, Strike=15, Dip=60, Rake=-90, FrictionAngle=30, Cohesion=5)
d = StepAndCumulativeDifferences(Input=p, Arrays=["CFS", "ST", "DT"], ReferenceStep=0, LastStep=1)
rank = servermanager.vtkProcessModule.GetProcessModule().GetPartitionId()
values = {{}}
for t in (1.0, 2.0, 3.0):
    d.UpdatePipeline(t)
    data = d.GetClientSideObject().GetOutputDataObject(0)
    if data.IsA("vtkCompositeDataSet"):
        it = data.NewIterator()
        it.InitTraversal()
        data = it.GetCurrentDataObject()
    for n in {TEMPORAL!r}:
        a = data.GetPointData().GetArray(n)
        values[f"{{t}} {{n}}"] = vtk_to_numpy(a) if a is not None else np.zeros(0)
np.savez({out!r} + str(rank) + ".npz", **values)
"""


for pieces in (4, 2):
    collection = series(pieces)
    script = os.path.join(work, f"temporal{pieces}.py")
    out = os.path.join(work, f"temporal{pieces}_rank")
    with open(script, "w") as f:
        f.write(temporal_pipeline(collection, out))
    r = subprocess.run([mpiexec, "--allow-run-as-root", "--oversubscribe", "-np", "4", pvbatch,
                        "--symmetric", "--force-offscreen-rendering", script],
                       capture_output=True, text=True, timeout=300, env=env)
    if r.returncode != 0 or " ERR| " in r.stdout + r.stderr:
        failures.append(f"the differences on {pieces} pieces under 4 ranks failed "
                        f"({r.returncode}):\n{(r.stdout + r.stderr)[-3000:]}")
        continue
    namespace = {}
    exec(temporal_pipeline(collection, out + "_serial"), namespace)
    one = namespace["values"]
    parts = [dict(np.load(f"{out}{k}.npz")) for k in range(4)]
    held = [len(v["1.0 CFS"]) for v in parts]
    if pieces == 2 and (held[2] or held[3] or not held[0] or not held[1]):
        failures.append(f"2 pieces on 4 ranks: the ranks hold {held} points")
    for key, want in one.items():
        got = np.concatenate([v[key] for v in parts])
        if not bit_equal(got, want) or not len(want):
            failures.append(f"{pieces} pieces on 4 ranks: {key} differs from the one-process run")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"4 ranks, pieces of {sizes} points: {len(ARRAYS)} arrays bit for bit the one-process "
      "values; the differences of every step on 4 and on 2 pieces likewise")
