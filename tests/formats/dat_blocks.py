"""The zones of a data file as minihost writes it (BLOCK packing), read here on their own, so that
the checks compare other programs' readings with the data file rather than with minihost's
reader."""
import re

import numpy as np


def ranges(text):
    """'[4,17-19]' -> [4, 17, 18, 19] (1-based)"""
    out = []
    for part in text.strip("[]").split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def read_dat(path):
    """Zones of a BLOCK-packed data file: name, type, counts, values per variable, corners."""
    lines = open(path).read().split("\n")
    i = next(k for k, line in enumerate(lines) if line.startswith("VARIABLES"))
    text = lines[i]
    while i + 1 < len(lines) and not lines[i + 1].startswith("ZONE"):  # a long list goes on
        i += 1
        text += lines[i]
    names = re.findall(r'"([^"]*)"', text)
    zones, i = [], i + 1
    corners = {"FEBRICK": 8, "FEQUADRILATERAL": 4, "FETRIANGLE": 3, "FELINESEG": 2,
               "FETETRAHEDRON": 4}
    while i < len(lines) and lines[i].startswith("ZONE"):
        header = lines[i]
        i += 1
        while i < len(lines) and re.match(r"^\s+[A-Z(]", lines[i]):
            header += " " + lines[i]
            i += 1
        z = {"name": re.search(r'T="([^"]*)"', header).group(1),
             "type": re.search(r"ZONETYPE=(\w+)", header).group(1),
             "nodes": int(re.search(r"NODES=(\d+)", header).group(1)),
             "elems": int(re.search(r"ELEMENTS=(\d+)", header).group(1))}
        cell = set()
        m = re.search(r"VARLOCATION=\((\[[^\]]*\])=CELLCENTERED\)", header)
        if m:
            cell = set(ranges(m.group(1)))
        shared = {}
        m = re.search(r"VARSHARELIST=\((\[[^\]]*\])=(\d+)\)", header)
        if m:
            shared = {v: int(m.group(2)) for v in ranges(m.group(1))}
        m = re.search(r"CONNECTIVITYSHAREZONE=(\d+)", header)
        connshare = int(m.group(1)) if m else 0
        tokens = []
        while i < len(lines) and lines[i] and not lines[i].startswith("ZONE"):
            tokens += lines[i].split()
            i += 1
        at = 0
        z["values"], z["cell"] = {}, {names[v - 1] for v in cell}
        for v, name in enumerate(names, 1):
            if v in shared:
                z["values"][name] = zones[shared[v] - 1]["values"][name]
                continue
            n = z["elems"] if v in cell else z["nodes"]
            z["values"][name] = np.array(tokens[at:at + n], dtype=float)
            at += n
        if connshare:
            z["conn"] = zones[connshare - 1]["conn"]
        else:
            n = z["elems"] * corners[z["type"]]
            z["conn"] = np.array(tokens[at:at + n], dtype=np.int64).reshape(z["elems"], -1) - 1
        zones.append(z)
    return names, zones
