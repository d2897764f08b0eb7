#!/usr/bin/python3
"""VTK files of minihost checked by an independent reader and writer (meshio).

1. The demo result as minihost writes it (result.dat and result.pvd): meshio reads every .vtu
   of the collection and finds the points, cells and arrays of the .dat file, which this
   script reads itself (BLOCK packing as minihost writes it), value for value.
2. Models that meshio writes (tetrahedra, a hexahedron with a wedge, polyhedra; ascii, binary,
   compressed) are read by minihost (`convert` to .dat and back to .vtu) with the same values.
3. The stress command on such a .vtu model gives the same result as on its data file.

usage: vtk_meshio_check.py MINIHOST WORKDIR
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

import meshio
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dat_blocks import read_dat  # noqa: E402

MINIHOST, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(*args):
    r = subprocess.run([MINIHOST, *args], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"minihost {' '.join(args)} failed ({r.returncode}): {r.stderr}")
    return r.stdout


# ---- 1. minihost's files read by meshio ----------------------------------------------------
demo = os.path.join(WORK, "demo")
run("demo", demo, "--size", "3")
names, zones = read_dat(os.path.join(demo, "result.dat"))
cell_type = {"FEBRICK": "hexahedron", "FEQUADRILATERAL": "quad", "FETRIANGLE": "triangle",
             "FELINESEG": "line"}
run("convert", os.path.join(demo, "result.dat"), os.path.join(demo, "packed.pvd"), "--compress")
for collection in ("result.pvd", "packed.pvd"):
    entries = ET.parse(os.path.join(demo, collection)).getroot().find("Collection")
    check(len(entries) == len(zones), f"{collection}: {len(entries)} data sets for {len(zones)} zones")
    for entry, z in zip(entries, zones):
        where = f"{collection} {entry.get('file')}"
        check(entry.get("name") == z["name"], f"{where}: name {entry.get('name')} != {z['name']}")
        check(float(entry.get("timestep")) == float(re.search(r"(\d+)$", z["name"]).group(1)),
              f"{where}: timestep {entry.get('timestep')}")
        m = meshio.read(os.path.join(demo, entry.get("file")))
        xyz = np.column_stack([z["values"][a] for a in ("X", "Y", "Z")])
        check(np.array_equal(m.points, xyz), f"{where}: points differ")
        check(len(m.cells) == 1 and m.cells[0].type == cell_type[z["type"]],
              f"{where}: cells {[c.type for c in m.cells]}")
        check(np.array_equal(m.cells[0].data, z["conn"]), f"{where}: connectivity differs")
        for name in names[3:]:
            data = m.cell_data[name][0] if name in z["cell"] else m.point_data.get(name)
            check(data is not None and np.array_equal(data, z["values"][name]),
                  f"{where}: array {name} differs")
        if z["type"] == "FEBRICK":
            tensor = m.point_data["Stress"]
            parts = ("XX Stress", "YY Stress", "ZZ Stress", "XY Stress", "YZ Stress", "ZX Stress")
            check(tensor.shape == (z["nodes"], 6) and np.array_equal(
                tensor, np.column_stack([z["values"][p] for p in parts])),
                f"{where}: stress tensor is not XX, YY, ZZ, XY, YZ, XZ")
            check(np.array_equal(m.point_data["SH"], np.column_stack(
                [z["values"][p] for p in ("SHx", "SHy", "SHz")])), f"{where}: SH vector differs")

# Bricks with repeated corners are written as the wedges, pyramids and tetrahedra they are.
mixed = os.path.join(WORK, "mixed.dat")
with open(mixed, "w") as f:
    f.write('VARIABLES = "X" "Y" "Z"\n'
            'ZONE T="mixed", ZONETYPE=FEBRICK, NODES=13, ELEMENTS=4, DATAPACKING=BLOCK\n'
            + " ".join(str(v) for v in range(13)) + "\n" + " ".join("0" * 13) + "\n"
            + " ".join("1" * 13) + "\n"
            "1 2 3 4 5 6 7 8\n2 9 10 10 6 11 12 12\n1 2 3 4 13 13 13 13\n5 6 7 7 8 8 8 8\n")
run("convert", mixed, os.path.join(WORK, "mixed.vtu"))
cells = {c.type: c.data.tolist() for c in meshio.read(os.path.join(WORK, "mixed.vtu")).cells}
check(cells.get("hexahedron") == [[0, 1, 2, 3, 4, 5, 6, 7]], f"mixed bricks: {cells}")
check(cells.get("pyramid") == [[0, 1, 2, 3, 12]], f"mixed bricks: {cells}")
check(cells.get("tetra") == [[4, 5, 6, 7]], f"mixed bricks: {cells}")
# meshio gives wedges in its own corner order: the triangles 1, 9, 8 and 5, 11, 10.
check(cells.get("wedge") == [[1, 9, 8, 5, 11, 10]], f"mixed bricks: {cells}")

# ---- 2. meshio's files read by minihost ----------------------------------------------------
rng = np.random.default_rng(7)


def tetra_model():
    # A unit cube of six tetrahedra around the diagonal 0-6, and one more cube beside it.
    pts = np.array([[x, y, z] for z in (0, 1) for y in (0, 1) for x in (0, 1, 2)], float)
    pts += rng.normal(0, 0.05, pts.shape)
    tets = []
    for o in (0, 1):  # cube corners in the grid of 3 x 2 x 2 points
        c = [o, o + 1, o + 4, o + 3, o + 6, o + 7, o + 10, o + 9]
        for a, b in ((1, 2), (2, 3), (3, 7), (7, 4), (4, 5), (5, 1)):
            tets.append([c[0], c[a], c[b], c[6]])
    return meshio.Mesh(pts, [("tetra", np.array(tets))])


def brick_wedge_model():
    pts = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0],
                    [0, 0, 1], [1, 0, 1], [1, 1, 1], [0, 1, 1],
                    [2, 0, 0], [2, 0, 1]], float)
    return meshio.Mesh(pts, [("hexahedron", np.array([[0, 1, 2, 3, 4, 5, 6, 7]])),
                             ("wedge", np.array([[1, 8, 2, 5, 9, 6]]))])


def polyhedron_model():
    # Two unit cubes sharing a face, as polyhedra with six quadrilateral faces each.
    pts = np.array([[x, y, z] for z in (0, 1) for y in (0, 1) for x in (0, 1, 2)], float)

    def cube(o):
        c = [o, o + 1, o + 4, o + 3, o + 6, o + 7, o + 10, o + 9]
        return [[c[0], c[3], c[2], c[1]], [c[4], c[5], c[6], c[7]], [c[0], c[1], c[5], c[4]],
                [c[1], c[2], c[6], c[5]], [c[2], c[3], c[7], c[6]], [c[3], c[0], c[4], c[7]]]
    faces = [[np.array(f) for f in cube(0)], [np.array(f) for f in cube(1)]]
    return meshio.Mesh(pts, [("polyhedron8", faces)])


def add_data(mesh):
    n = len(mesh.points)
    ncells = sum(len(c.data) for c in mesh.cells)
    mesh.point_data = {
        "stress": rng.normal(0, 1e6, (n, 6)),
        "displacement": rng.normal(0, 1e-3, (n, 3)),
        "temperature": rng.normal(300, 10, n).astype(np.float32),
        "node id": np.arange(n, dtype=np.int32) * 7 + 3,
    }
    blocks = [len(c.data) for c in mesh.cells]
    ids = np.arange(ncells, dtype=np.int64) % 3 + 1
    mesh.cell_data = {"material": list(np.split(ids, np.cumsum(blocks)[:-1]))}
    return mesh


models = {"tetra": tetra_model(), "brick_wedge": brick_wedge_model(),
          "polyhedron": polyhedron_model()}
encodings = {"ascii": dict(binary=False), "binary": dict(binary=True, compression=None),
             "compressed": dict(binary=True, compression="zlib")}
stress_names = ("XX Stress", "YY Stress", "ZZ Stress", "XY Stress", "YZ Stress", "ZX Stress")
for model, mesh in models.items():
    add_data(mesh)
    for enc, kw in encodings.items():
        base = os.path.join(WORK, f"{model}_{enc}")
        meshio.write(base + ".vtu", mesh, file_format="vtu", **kw)
        written = meshio.read(base + ".vtu")  # the values as the file holds them
        run("convert", base + ".vtu", base + ".dat")
        run("convert", base + ".dat", base + "_back.vtu")
        _, (z,) = read_dat(base + ".dat") if model != "polyhedron" else (None, [None])
        back = meshio.read(base + "_back.vtu")
        where = f"{model} ({enc})"
        check(np.array_equal(back.points, written.points), f"{where}: points differ")
        s = written.point_data["stress"]
        for k, name in enumerate(stress_names):
            check(np.array_equal(back.point_data[name], s[:, k]), f"{where}: {name} differs")
        check(np.array_equal(back.point_data["Stress"], s), f"{where}: stress tensor differs")
        d = written.point_data["displacement"]
        for k, axis in enumerate("XYZ"):
            check(np.array_equal(back.point_data[f"{axis} displacement"], d[:, k]),
                  f"{where}: {axis} displacement differs")
        check(back.point_data["temperature"].dtype == np.float32 and np.array_equal(
            back.point_data["temperature"], written.point_data["temperature"]),
            f"{where}: temperature differs")
        check(np.array_equal(back.point_data["node id"], written.point_data["node id"]),
              f"{where}: node id differs")
        material = np.concatenate(written.cell_data["material"])
        got = np.concatenate(back.cell_data["material"])
        check(np.array_equal(got, material), f"{where}: material differs")
        if z is not None:
            # The data file holds the same stress values as text.
            check(np.array_equal(z["values"]["XX Stress"], s[:, 0]), f"{where}: .dat XX Stress")
        if model == "tetra":
            check([c.type for c in back.cells] == ["tetra"] and np.array_equal(
                back.cells[0].data, mesh.cells[0].data), f"{where}: tetrahedra differ")
        if model == "brick_wedge":
            # meshio stores the wedge in VTK's corner order (1, 2, 8 / 5, 6, 9); the data file
            # holds it as a brick with the last corner of each triangle repeated, and it is
            # written as a wedge again.
            check(np.array_equal(z["conn"][1], [1, 2, 8, 8, 5, 6, 9, 9]),
                  f"{where}: wedge corners {z['conn'][1]}")
            check({c.type: c.data.tolist() for c in back.cells} ==
                  {c.type: c.data.tolist() for c in written.cells}, f"{where}: cells differ")
        if model == "polyhedron":
            info = run("info", base + ".vtu")
            check(re.search(r"FEPOLYHEDRON\s+12\s+2\b", info) is not None,
                  f"{where}: info shows {info}")
            check(len(back.cells) == 1 and back.cells[0].type.startswith("polyhedron"),
                  f"{where}: cells {[c.type for c in back.cells]}")
            for cell, original in zip(back.cells[0].data, mesh.cells[0].data):
                got = sorted(tuple(sorted(f)) for f in cell)
                want = sorted(tuple(sorted(f)) for f in original)
                check(got == want, f"{where}: polyhedron faces differ")

# ---- 3. The stress command on meshio's tetrahedra equals the same on the data file -----------
macro = os.path.join(WORK, "stress.mcr")
with open(macro, "w") as f:
    f.write("#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n$!ADDONCOMMAND ADDONID='SabrevaneCmd' "
            "COMMAND='stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1'\n")
for model in ("tetra_compressed", "brick_wedge_binary"):
    base = os.path.join(WORK, model)
    run("run", macro, "--data", base + ".vtu", "--out", base + "_stress_vtu.dat")
    run("run", macro, "--data", base + ".dat", "--out", base + "_stress_dat.dat")
    a = open(base + "_stress_vtu.dat").read()
    check(a == open(base + "_stress_dat.dat").read(), f"{model}: stress results differ")
    check('"SHmax"' in a, f"{model}: no SHmax in the result")

if failures:
    sys.exit(f"{len(failures)} checks failed")
print("all checks passed")
