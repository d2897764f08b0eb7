#!/usr/bin/env python3
"""scripts/compare_results.py --by-name on data files written by minihost whose VARIABLES record
is long enough to go on over several lines: every variable is compared, a difference in the last
one fails, and a variable of one file only is listed.  Usage: compare_results_check.py MINIHOST
WORKDIR"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "compare_results.py")
MINIHOST, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
CORNERS = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]


def model(name, extra, value):
    """One brick; extra node variables named long enough that their list passes 1000 characters;
    variable 079 holds VALUE at the last node."""
    names = ["X", "Y", "Z"] + ["Long result variable %03d" % k for k in range(extra)]
    rows = []
    for n, xyz in enumerate(CORNERS):
        values = [float(k + n) for k in range(extra)]
        if n == 7:
            values[79] = value
        rows.append(" ".join(repr(v) for v in list(xyz) + values))
    text = ('TITLE = "compare"\nVARIABLES = ' + " ".join('"%s"' % v for v in names) +
            "\nZONE T = \"Step 1\", ZONETYPE = FEBRICK, NODES = 8, ELEMENTS = 1, "
            "DATAPACKING = POINT\n" + "\n".join(rows) + "\n1 2 3 4 5 6 7 8\n")
    source = os.path.join(WORK, name + "_in.dat")
    with open(source, "w") as f:
        f.write(text)
    out = os.path.join(WORK, name + ".dat")
    subprocess.run([MINIHOST, "convert", source, out], check=True, capture_output=True)
    return out


def compare(a, b):
    r = subprocess.run([sys.executable, SCRIPT, "--by-name", a, b], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


a = model("a", 80, 87.0)
with open(a) as f:
    header = f.read().split("ZONE")[0]
check(header.count("\n") > 3, "the VARIABLES record of the written file is on one line: "
      "the test needs a longer one")
same = model("same", 80, 87.0)
code, text = compare(a, same)
check(code == 0 and text.startswith(f"{8 * 83} values, {8 * 83} bit for bit the same"),
      "the same values: " + text)
# A change in variable 079, the last one, which lies on the last line of the VARIABLES record.
code, text = compare(a, model("changed", 80, 87.5))
check(code == 1 and "87 and 87.5" in text, "a change in the last variable: " + text)
# A variable more, at the end of the list: named, and the others compared.
code, text = compare(a, model("more", 81, 87.0))
check(code == 0 and "only in" in text and "Long result variable 080" in text,
      "a variable of one file only: " + text)

for f in failures:
    print("FAILED: " + f)
sys.exit(1 if failures else 0)
