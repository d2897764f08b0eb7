#!/usr/bin/env python3
"""Compares two data files written by minihost value for value: every word that is not a
number must be the same, every number the same within a relative tolerance (absolute for
values near zero). Prints how many values are bit for bit the same and the largest
difference; exits 1 when a value differs by more than the tolerance."""
import re
import sys

NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")
RELATIVE = 1e-12   # of the larger magnitude
ABSOLUTE = 1e-12   # below this magnitude values are rounding noise around zero


def words(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8").split()


def main():
    if len(sys.argv) != 3:
        print("usage: compare_results.py A.dat B.dat", file=sys.stderr)
        return 2
    a, b = words(sys.argv[1]), words(sys.argv[2])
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
