#!/usr/bin/python3
"""VTK files as open simulators write them, written by meshio, read by minihost.

A brick mesh with everything as cell data: a stress tensor `averageStress` whose components are
labelled in Voigt order (XX YY ZZ YZ XZ XY), a second tensor `stressEffectiveInitial`, the
displacement `totalDisplacement` and `pressure`. Checked:
1. Two tensors: the read is refused, both listed with their ranges; --stress chooses.
2. The components by their labels: the cell averages at a node equal numpy's, component by
   component; the stress command on the labelled Voigt file gives the same S1, S2, S3 and SHazi
   as on the same tensor written in VTK order without labels.
3. Cell stresses: the stress command refuses them; with --nodal they are averaged to the nodes.
4. totalDisplacement and pressure are found by their names; --stress-kind reaches the result.

usage: vtk_simulator_files_check.py MINIHOST WORKDIR
"""
import os
import re
import subprocess
import sys

import meshio
import numpy as np

MINIHOST, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(*args, code=0):
    r = subprocess.run([MINIHOST, *args], capture_output=True, text=True)
    if r.returncode != code:
        sys.exit(f"minihost {' '.join(args)}: exit {r.returncode}, expected {code}: {r.stderr}")
    return r


def read_dat(path):
    """Variables, and per zone the values of each variable (BLOCK packing as minihost writes)."""
    text = open(path).read()
    names = re.findall(r'"([^"]*)"', re.search(r"VARIABLES =(.*?)\n(?=ZONE|DATASET)", text,
                                               re.S).group(1))
    zone = text[text.index("ZONE"):]
    nodes = int(re.search(r"NODES=(\d+)", zone).group(1))
    # The record's lines after the first start with a blank; the values follow.
    lines = [l for l in zone.split("\n")[1:] if not l.startswith(" ")]
    values = np.array(" ".join(lines).split()[:nodes * len(names)], dtype=float)
    return {n: values[k * nodes:(k + 1) * nodes] for k, n in enumerate(names)}


# ---- The mesh: 3 x 2 x 2 bricks, more nodes (36) than cells (12) ------------------------------
nx, ny, nz = 3, 2, 2
points = np.array([[i * 100.0, j * 100.0, -k * 100.0] for k in range(nz + 1)
                   for j in range(ny + 1) for i in range(nx + 1)])
node = lambda i, j, k: (k * (ny + 1) + j) * (nx + 1) + i
hexes = [[node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
          node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)]
         for k in range(nz) for j in range(ny) for i in range(nx)]
cells = len(hexes)
rng = np.random.default_rng(7)
# System order XX YY ZZ XY YZ ZX, compression negative, with strong shear.
sys_stress = np.column_stack([rng.uniform(-40e6, -20e6, cells), rng.uniform(-30e6, -10e6, cells),
                              rng.uniform(-50e6, -35e6, cells), rng.uniform(-8e6, 8e6, (cells, 3))])
voigt = sys_stress[:, [0, 1, 2, 4, 5, 3]]  # XX YY ZZ YZ XZ XY
vtk_order = sys_stress[:, [0, 1, 2, 3, 4, 5]]  # XX YY ZZ XY YZ XZ
pressure = rng.uniform(5e6, 10e6, cells)
displacement = rng.normal(0, 0.01, (cells, 3))


def write(path, stress, labels, second=True):
    data = {"averageStress": [stress], "totalDisplacement": [displacement],
            "pressure": [pressure], "biotCoefficient": [np.full(cells, 0.8)]}
    if second:
        data["stressEffectiveInitial"] = [np.full((cells, 6), 1e-7)]
    meshio.write(path, meshio.Mesh(points, [("hexahedron", np.array(hexes))], cell_data=data),
                 binary=False)
    if labels:
        text = open(path).read()
        attrs = " ".join(f'ComponentName{k}="{l}"' for k, l in enumerate(labels))
        text = re.sub(r'(<DataArray [^>]*Name="averageStress")', r"\1 " + attrs, text)
        open(path, "w").write(text)


labelled = os.path.join(WORK, "voigt.vtu")
plain = os.path.join(WORK, "vtk_order.vtu")
write(labelled, voigt, ["XX", "YY", "ZZ", "YZ", "XZ", "XY"])
write(plain, vtk_order, None, second=False)

# ---- 1. Two tensors ------------------------------------------------------------------------
r = run("info", labelled, code=2)
check("2 arrays could be the stress: 'averageStress' (6 components, cell data, " in r.stderr
      and "'stressEffectiveInitial' (6 components, cell data, 1e-07 to 1e-07)" in r.stderr
      and "choose one with --stress NAME" in r.stderr, f"two tensors not refused: {r.stderr}")
r = run("info", labelled, "--stress", "averageStress")
check("XX Stress" in r.stdout and "stressEffectiveInitial 1" in r.stdout,
      f"--stress did not choose: {r.stdout}")

# ---- 4. Displacement and pressure by their names ---------------------------------------------
check(f"{labelled}: displacement 'totalDisplacement' (3 components, cell data" in r.stderr
      and f"{labelled}: pore pressure 'pressure' (1 component, cell data" in r.stderr,
      f"displacement or pressure not told: {r.stderr}")
check("X Displacement" in r.stdout and "Pore Pressure" in r.stdout,
      f"displacement or pressure not read: {r.stdout}")

# ---- 3. Cell stresses refused by the add-on, averaged on request -------------------------------
macro = os.path.join(WORK, "stress.mcr")
with open(macro, "w") as f:
    f.write("#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n$!ADDONCOMMAND ADDONID='SabrevaneCmd' "
            "COMMAND='stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1'\n")
refused = os.path.join(WORK, "refused.dat")
r = run("run", macro, "--data", labelled, "--stress", "averageStress", "--out", refused, code=1)
check('"XX Stress" is cell-centred in zone 1 ("Step 1")' in r.stdout,
      f"cell stresses not refused: {r.stdout}")
check(not os.path.exists(refused), "a refused run wrote a result")

out_labelled = os.path.join(WORK, "voigt_stress.dat")
r = run("run", macro, "--data", labelled, "--stress", "averageStress", "--nodal",
        "--stress-kind", "effective", "--out", out_labelled)
check("averaged to the nodes (arithmetic mean of the cells around each node): " in r.stderr
      and "XX Stress" in r.stderr and "Pore Pressure" in r.stderr,
      f"the conversion was not told: {r.stderr}")
out_plain = os.path.join(WORK, "vtk_order_stress.dat")
run("run", macro, "--data", plain, "--nodal", "--out", out_plain)

a, b = read_dat(out_labelled), read_dat(out_plain)
# Node averages by hand of the values as meshio wrote them (its text has fewer digits): every
# cell around a node counts once; the file's Voigt order mapped by hand.
around = [[c for c, h in enumerate(hexes) if n in h] for n in range(len(points))]
written = meshio.read(labelled).cell_data
sys_stress = written["averageStress"][0][:, [0, 1, 2, 5, 3, 4]]
pressure = written["pressure"][0]
for k, name in enumerate(("XX Stress", "YY Stress", "ZZ Stress", "XY Stress", "YZ Stress",
                          "ZX Stress")):
    expected = np.array([sys_stress[cs, k].mean() for cs in around])
    check(np.allclose(a[name], expected, rtol=1e-14, atol=0), f"{name}: not the labelled component")
check(np.allclose(a["Pore Pressure"], [pressure[cs].mean() for cs in around], rtol=1e-14),
      "pressure: not the node average")
# ---- 2. The labelled Voigt file and the VTK order give the same attributes -------------------
for name in ("S1", "S2", "S3", "SHazi", "S1tr", "S1pl"):
    check(name in a and np.array_equal(a[name], b[name]), f"{name}: Voigt and VTK order differ")
text = open(out_labelled).read()
check('DATASETAUXDATA StressKind="effective"' in text, "StressKind not in the result")

if failures:
    sys.exit(f"{len(failures)} checks failed")
print("simulator files: all checks passed")
