"""Shared by the ParaView plug-in's tests (run by pvpython or pvbatch): the demo result as
files ParaView reads, the values the add-ons stored, and data sets fetched from a pipeline.

minihost writes raw appended VTK data, which ParaView 5.11 does not open with the expat library
of this system; Debian's meshio (another reader) rewrites such files as base64 with the same
values. Files in another encoding are used as they are."""
import os
import subprocess
import xml.etree.ElementTree as ET

import meshio
import numpy as np


def run(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, **kw)
    if r.returncode != 0:
        raise SystemExit(f"{' '.join(map(str, cmd))} failed ({r.returncode}):\n{r.stdout}{r.stderr}")
    return r


def raw_appended(path):
    with open(path, "rb") as f:
        head = f.read(1 << 16)
    return b'encoding="raw"' in head


def readable_vtu(src, dst):
    """src as a .vtu ParaView opens: a base64 copy at dst when src is raw appended, else src."""
    if not raw_appended(src):
        return src
    meshio.write(dst, meshio.read(src), binary=True, compression=None)
    return dst


def readable_pvd(pvd, out_dir):
    """A collection ParaView opens, in out_dir, with the data sets of pvd (every step and part)."""
    os.makedirs(out_dir, exist_ok=True)
    tree = ET.parse(pvd)
    base = os.path.dirname(os.path.abspath(pvd))
    for ds in tree.getroot().iter("DataSet"):
        src = os.path.join(base, ds.get("file"))
        dst = os.path.join(out_dir, os.path.basename(src))
        ds.set("file", os.path.abspath(readable_vtu(src, dst)))
    out = os.path.join(out_dir, os.path.basename(pvd))
    tree.write(out)
    return out


def readable_pvtu(pvtu, out_dir):
    """A partitioned grid ParaView opens, in out_dir, with the pieces of pvtu."""
    tree = ET.parse(pvtu)
    base = os.path.dirname(os.path.abspath(pvtu))
    for piece in tree.getroot().iter("Piece"):
        src = os.path.join(base, piece.get("Source"))
        dst = os.path.join(out_dir, piece.get("Source"))
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        piece.set("Source", os.path.abspath(readable_vtu(src, dst)))
    out = os.path.join(out_dir, os.path.basename(pvtu))
    tree.write(out)
    return out


def stored_steps(pvd, part="0"):
    """The add-ons' values of part `part` of a collection: {time: meshio mesh}, read by meshio."""
    base = os.path.dirname(os.path.abspath(pvd))
    steps = {}
    for ds in ET.parse(pvd).getroot().iter("DataSet"):
        if ds.get("part", "0") == part:
            steps[float(ds.get("timestep"))] = meshio.read(os.path.join(base, ds.get("file")))
    return steps


def cell_values(mesh, name):
    return np.concatenate([np.asarray(b) for b in mesh.cell_data[name]])


def leaves(data):
    """The data sets of a data object: itself, or the leaves of a composite one in order."""
    if not data.IsA("vtkCompositeDataSet"):
        return [data]
    it = data.NewIterator()
    out = []
    it.InitTraversal()
    while not it.IsDoneWithTraversal():
        out.append(it.GetCurrentDataObject())
        it.GoToNextItem()
    return out


def array(ds, name, cells=False):
    from vtkmodules.util.numpy_support import vtk_to_numpy
    attributes = ds.GetCellData() if cells else ds.GetPointData()
    a = attributes.GetArray(name)
    if a is None:
        raise AssertionError(f"no {'cell' if cells else 'point'} array {name!r} in the output")
    return vtk_to_numpy(a)


def largest_difference(a, b):
    """Largest absolute difference of two arrays, NaN equal to NaN."""
    a, b = np.asarray(a, dtype=float), np.asarray(b, dtype=float)
    both_nan = np.isnan(a) & np.isnan(b)
    d = np.abs(a - b)
    d[both_nan] = 0.0
    return float(np.nanmax(d)) if d.size else 0.0


def bit_equal(a, b):
    a, b = np.ascontiguousarray(a, dtype=np.float64), np.ascontiguousarray(b, dtype=np.float64)
    return a.shape == b.shape and a.tobytes() == b.tobytes()
