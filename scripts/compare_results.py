#!/usr/bin/env python3
"""Compares two data files written by minihost value for value: every word that is not a
number must be the same, every number the same within a relative tolerance (absolute for
values near zero). Prints how many values are bit for bit the same and the largest
difference; exits 1 when a value differs by more than the tolerance.

With --by-name (block-packed files as minihost writes them) the values are compared variable
by variable and zone by zone, matched by their names: a file that gained variables is
compared on those both hold, and the variables of one file only are listed."""
import re
import sys

NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")
RELATIVE = 1e-12   # of the larger magnitude
ABSOLUTE = 1e-12   # below this magnitude values are rounding noise around zero


def words(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8").split()


def ranges(text):
    """The 1-based variable numbers of a list such as "[4,17,58-70]"."""
    out = set()
    for part in text.strip("[]").split(","):
        if "-" in part:
            lo, hi = part.split("-")
            out.update(range(int(lo), int(hi) + 1))
        elif part:
            out.add(int(part))
    return out


def zones_by_name(path):
    """{zone title: {variable name: its value words}} of a block-packed data file."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    names = re.findall(r'"([^"]*)"', re.search(r"^VARIABLES\s*=(.*)$", text, re.M).group(1))
    zones = {}
    for chunk in re.split(r"^ZONE ", text, flags=re.M)[1:]:
        lines = chunk.split("\n")
        header, body = [], []
        for i, line in enumerate(lines):
            first = line.split()[0] if line.split() else ""
            if NUMBER.match(first):
                body = " ".join(lines[i:]).split()
                break
            header.append(line)
        head = " ".join(header)
        title = re.search(r'T="([^"]*)"', head).group(1)
        nodes = int(re.search(r"NODES=(\d+)", head).group(1))
        cells = int(re.search(r"ELEMENTS=(\d+)", head).group(1))
        m = re.search(r"VARLOCATION=\((\[[^\]]*\])=CELLCENTERED\)", head)
        cell_vars = ranges(m.group(1)) if m else set()
        shared = set()
        for m in re.finditer(r"(\[[^\]]*\])=\d+", re.search(r"VARSHARELIST=\((.*?)\)\s", head + " ").group(1)
                             if "VARSHARELIST" in head else ""):
            shared |= ranges(m.group(1))
        values, at = {}, 0
        for v, name in enumerate(names, start=1):
            if v in shared:
                continue
            n = cells if v in cell_vars else nodes
            values[name] = body[at:at + n]
            at += n
        zones[title] = values
    return zones, names


def compare_by_name(path_a, path_b):
    za, na = zones_by_name(path_a)
    zb, nb = zones_by_name(path_b)
    only_a = [n for n in na if n not in nb]
    only_b = [n for n in nb if n not in na]
    if only_a:
        print("only in " + path_a + ": " + ", ".join(only_a))
    if only_b:
        print("only in " + path_b + ": " + ", ".join(only_b))
    if set(za) != set(zb):
        print("zones differ: " + ", ".join(sorted(set(za) ^ set(zb))))
        return 1
    a, b = [], []
    for zone in za:
        for name in na:
            if name in zb[zone] and name in za[zone]:
                if len(za[zone][name]) != len(zb[zone][name]):
                    print(f"{zone}: {name}: {len(za[zone][name])} and {len(zb[zone][name])} values")
                    return 1
                a += za[zone][name]
                b += zb[zone][name]
    return compare_words(a, b)


def main():
    args = sys.argv[1:]
    by_name = "--by-name" in args
    args = [x for x in args if x != "--by-name"]
    if len(args) != 2:
        print("usage: compare_results.py [--by-name] A.dat B.dat", file=sys.stderr)
        return 2
    if by_name:
        return compare_by_name(args[0], args[1])
    return compare_words(words(args[0]), words(args[1]))


def compare_words(a, b):
    if len(a) != len(b):
        print(f"different lengths: {len(a)} and {len(b)} words")
        return 1
    values = same = 0
    worst = (0.0, None)
    variable = None
    for i, (x, y) in enumerate(zip(a, b)):
        if not (NUMBER.match(x) and NUMBER.match(y)):
            if x != y:
                print(f"word {i}: {x!r} and {y!r}")
                return 1
            continue
        values += 1
        if x == y:
            same += 1
            continue
        u, v = float(x), float(y)
        if u == v:
            same += 1
            continue
        scale = max(abs(u), abs(v))
        rel = abs(u - v) / scale if scale > ABSOLUTE else 0.0
        if abs(u - v) > max(RELATIVE * scale, ABSOLUTE):
            print(f"value {values} (word {i}): {x} and {y}, relative difference {rel:.3g}")
            return 1
        if rel > worst[0]:
            worst = (rel, f"{x} and {y}")
    print(f"{values} values, {same} bit for bit the same; largest relative difference "
          f"{worst[0]:.3g}" + (f" ({worst[1]})" if worst[1] else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
