#!/usr/bin/env python3
"""Keeps the user's manual in docs/ true to the code.

Conventions of the manual that this test relies on:
  - ```mcr blocks are complete macros. Each runs through minihost on the demo model, in a
    folder that holds the demo's input files and every input file of the manual; |MFBD| names
    that folder. A block runs to exit code 0 unless an HTML comment <!-- expect exit N -->
    stands right before it.
  - A ```console block that directly follows an mcr block shows lines of that run's output
    (standard output and standard error); "..." in a line stands for any text, and runs of
    blanks compare as one. A console block whose first line runs the demo
    ("$ ./scripts/demo.sh", "$ minihost demo") shows lines of the demo's output.
  - Every result variable that the demo run adds has an entry `"NAME"` in results.md.
  - Fenced blocks may be indented (inside a list item); the indentation is not part of them.
  - Any other ```console block is a session in a folder that holds the demo's folder demo/:
    each "$ minihost ..." line runs there, in the order of the page, to exit code 0 (or N after
    <!-- expect exit N -->); its other lines are lines of that output. An mcr block right after
    a line that ends in "`NAME.mcr`:" is also written there as NAME.mcr, and a ```python block
    runs there (with this interpreter) after the sessions before it.
  - ```pvpython blocks are pvpython scripts and ```pvbatch blocks pvbatch scripts (docs/
    paraview.md), run in the sessions' folder in the order of the page: pvpython offscreen,
    pvbatch under mpiexec on 4 processes with --symmetric. The plug-in's path in them,
    build/lib/paraview-plugins/SabrevaneParaView/SabrevaneParaView.so, stands for the built
    plug-in. Without --paraview-plugin (a build without ParaView) they are skipped. VTK files
    of raw appended data in the folder are rewritten as base64 first, with meshio (ParaView 5.11
    with this system's expat does not open raw appended data).
  - docs/minihost.md's command table names every subcommand of `minihost --help` (and `help`
    and `--version`), each options of the synopsis shown by its `COMMAND --help`.
  - ```text blocks are files: the first line is a comment naming the file, "** file: NAME"
    (the add-ons' input files) or "# file: NAME" (data files, read with minihost info, and
    dialog scripts NAME.ui, run with minihost ui on the demo model in the examples folder).
  - An inline code span in double quotes, `"..."`, is a text the code prints or matches
    (message, console line, label, variable name): it must occur in a string literal of the
    sources; <...> in it stands for a value filled in at run time.
  - docs/commands.md has a section "## `word`" for each command, with its forms as
    **Form**: `word, argument, ...` lines (a number in a form is a value that selects the
    form). Every form has an example in the section's macros with as many arguments and the
    same selecting values, and every command line of the section matches a form. An example
    that loses its last argument must be refused as too short: so the documented count is the
    count the command needs. A line **Optional**: `name, ...` lists the optional trailing
    arguments that may follow every form of its section; an example may give them, and it is
    then cut before them for the test of the count.
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

FENCE = re.compile(r"^(\s*)```(\w*)\s*$")
SAVE_AS = re.compile(r"`([\w.-]+\.mcr)`:\s*$")
EXPECT = re.compile(r"<!--\s*expect exit (\d+)\s*-->")
COMMAND = re.compile(r"\$!ADDONCOMMAND\s+ADDONID='SabrevaneCmd'\s+COMMAND='([^']*)'")
FILE_LINE = re.compile(r"^(\*\*|#)\s*file:\s*(\S+)")
QUOTED_SPAN = re.compile(r'`"((?:[^`])*?)"`')
PLACEHOLDER = re.compile(r"<[^<>]*>")
DEMO_RUN = re.compile(r"\$ (\./scripts/demo\.sh|\S*minihost demo)\b")
NUMBER = re.compile(r"^[-+]?\d+(\.\d*)?([eE][-+]?\d+)?$")

failures = []


def fail(where, what):
    failures.append(f"{where}: {what}")


class Block:
    def __init__(self, doc, line, lang, text, expect):
        self.doc, self.line, self.lang, self.text, self.expect = doc, line, lang, text, expect
        self.console = None  # the console block that follows, if any
        self.after_mcr = False  # a console block that shows the output of the mcr block before it
        self.save_as = None  # the name an mcr block is also written under

    @property
    def where(self):
        return f"docs/{self.doc}:{self.line}"


def read_blocks(path, name):
    blocks, lines = [], open(path, encoding="utf-8").read().split("\n")
    i, last_mcr = 0, None
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            if lines[i].strip():
                last_mcr = None if not EXPECT.search(lines[i]) else last_mcr
            i += 1
            continue
        indent, lang, start = len(m.group(1)), m.group(2), i
        j = i + 1
        while j < len(lines) and not lines[j].lstrip().startswith("```"):
            j += 1
        expect = 0
        k = start - 1
        while k >= 0 and not lines[k].strip():
            k -= 1
        if k >= 0 and EXPECT.search(lines[k]):
            expect = int(EXPECT.search(lines[k]).group(1))
        body = "".join(l[indent:] + "\n" for l in lines[start + 1 : j])
        b = Block(name, start + 1, lang, body, expect)
        save = SAVE_AS.search(lines[k]) if k >= 0 and lang == "mcr" else None
        b.save_as = save.group(1) if save else None
        if lang == "console" and last_mcr is not None:
            last_mcr.console = b
            b.after_mcr = True
        # A run of the demo shown as a console block: its other lines are the demo's output.
        if lang == "console" and DEMO_RUN.match(b.text):
            b.console = Block(name, start + 1, lang, "".join(
                l + "\n" for l in b.text.split("\n") if not l.startswith("$ ")), 0)
        last_mcr = b if lang == "mcr" else None
        blocks.append(b)
        i = j + 1
    return blocks


def string_literals(root):
    """Every string literal of the C++ sources, adjacent literals joined."""
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    texts = []
    for folder in ("cmd", "common", "compute", "gui", "kernels", "minihost", "host", "platform"):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in files:
                if not f.endswith((".cpp", ".h")):
                    continue
                src = open(os.path.join(dirpath, f), encoding="utf-8", errors="replace").read()
                pos, joined, last_end = 0, None, -1
                for m in literal.finditer(src):
                    value = bytes(m.group(1), "utf-8").decode("unicode_escape", "replace")
                    gap = src[last_end : m.start()] if last_end >= 0 else "x"
                    if joined is not None and gap.strip() == "":
                        joined += value
                    else:
                        if joined is not None:
                            texts.append(joined)
                        joined = value
                    last_end = m.end()
                if joined is not None:
                    texts.append(joined)
    return texts


def check_quoted_texts(docs, literals):
    blob = "\n".join(literals)
    for name in sorted(os.listdir(docs)):
        if not name.endswith(".md"):
            continue
        in_fence = False
        for n, line in enumerate(open(os.path.join(docs, name), encoding="utf-8"), 1):
            if line.lstrip().startswith("```"):
                in_fence = not in_fence
                continue
            if in_fence:
                continue
            for m in QUOTED_SPAN.finditer(line):
                pieces = [p for p in PLACEHOLDER.split(m.group(1)) if p]
                if not pieces:
                    continue
                if len(pieces) == 1:
                    ok = any(pieces[0] in s for s in literals)
                else:
                    ok = all(p in blob for p in pieces)
                if not ok:
                    fail(f"docs/{name}:{n}", f'"{m.group(1)}" is not a text of the code')


def args_of(command):
    return [a.strip() for a in command.split(",")][1:]


def run(minihost, macro_text, folder, model, tag):
    path = os.path.join(folder, tag + ".mcr")
    with open(path, "w", encoding="utf-8") as f:
        f.write(macro_text)
    out = os.path.join(folder, tag + ".dat")
    p = subprocess.run(
        [minihost, "run", path, "--data", model, "--out", out],
        capture_output=True,
        text=True,
        timeout=300,
    )
    return p.returncode, p.stdout + p.stderr


def console_matches(expected_line, output_lines):
    """Blanks are compared as one blank, so that table columns may be aligned differently."""
    squeeze = lambda t: " ".join(t.split())
    parts = [re.escape(squeeze(p)) for p in expected_line.strip().split("...")]
    pattern = re.compile("^" + ".*".join(parts) + "$")
    return any(pattern.match(squeeze(o)) for o in output_lines)


def variables_of(minihost, data_file):
    p = subprocess.run([minihost, "info", data_file], capture_output=True, text=True, timeout=300)
    names, listing = [], False
    for line in p.stdout.split("\n"):
        if line.startswith("Variables:"):
            listing = True
        elif listing and line.strip():
            names.append(re.match(r"\s*\d+\s+(.*?)\s+\S+\s+\S+$", line).group(1))
    return names


def check_results_doc(minihost, demo):
    """Every result variable of the demo run has its entry in results.md."""
    text = open(os.path.join(ARGS.docs, "results.md"), encoding="utf-8").read()
    model = set(variables_of(minihost, os.path.join(demo, "model.dat")))
    results = [v for v in variables_of(minihost, os.path.join(demo, "result.dat")) if v not in model]
    if not results:
        fail("minihost demo", "no result variables found")
    for v in results:
        if f'`"{v}"`' not in text:
            fail("docs/results.md", f'the result variable "{v}" is not in the index')


def check_commands_doc(blocks, code_words, minihost, folder, model):
    """Commands, their forms and argument counts in commands.md against the code."""
    text = open(os.path.join(ARGS.docs, "commands.md"), encoding="utf-8").read()
    sections = re.split(r"^## `([a-z-]+)`\s*$", text, flags=re.M)
    documented = {}
    for k in range(1, len(sections), 2):
        word, body = sections[k], sections[k + 1]
        forms = re.findall(r"^\*\*Form\*\*: `([^`]*)`", body, flags=re.M)
        examples = [c for c in COMMAND.findall(body)]
        optional = re.findall(r"^\*\*Optional\*\*: `([^`]*)`", body, flags=re.M)
        documented[word] = (forms, examples, len(optional[0].split(",")) if optional else 0)
    if set(documented) != set(code_words):
        fail("docs/commands.md", f"commands {sorted(documented)} but the code has {sorted(code_words)}")
    optional_count = {}  # example -> its optional trailing arguments
    for word, (forms, examples, optional) in documented.items():
        if not forms:
            fail("docs/commands.md", f"{word}: no **Form** line")
        mine = [e for e in examples if e.split(",")[0].strip().lower() == word]
        if not mine:
            fail("docs/commands.md", f"{word}: no example")

        def matches(form, example, extra=0):
            fa, ea = args_of(form), args_of(example)
            if len(fa) + extra != len(ea):
                return False
            for f, e in zip(fa, ea):
                if NUMBER.match(f) and (not NUMBER.match(e) or float(f) != float(e)):
                    return False
            return True

        def fits(form, example):
            return any(matches(form, example, k) for k in range(optional + 1))

        for form in forms:
            if form.split(",")[0].strip() != word:
                fail("docs/commands.md", f"form of {word} begins with another word: {form}")
            if not any(matches(form, e) for e in mine):
                fail("docs/commands.md", f"{word}: no example of the form `{form}`")
        for e in mine:
            if not any(fits(f, e) for f in forms):
                fail("docs/commands.md", f"{word}: example `{e}` matches no form")
            else:
                optional_count[e] = min(
                    k for k in range(optional + 1) if any(matches(f, e, k) for f in forms))
    # One argument fewer than an example gives must be too few for the command.
    seen = set()
    for b in blocks:
        if b.doc != "commands.md" or b.lang != "mcr" or b.expect != 0:
            continue
        for c in COMMAND.findall(b.text):
            word = c.split(",")[0].strip().lower()
            parts = [p for p in c.split(",")]
            if len(parts) < 2 or c in seen:
                continue
            seen.add(c)
            short = ",".join(parts[: len(parts) - 1 - optional_count.get(c, 0)])
            macro = (
                "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
                f"$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='{short}'\n"
            )
            rc, out = run(minihost, macro, folder, model, "short")
            if rc != 1 or f"Too few arguments for command {word}!" not in out:
                fail(b.where, f"`{short}` (one argument fewer) was not refused as too short: {out}")


def check_demo_macro(minihost, demo):
    """Every command of demo.mcr follows a comment that names each of its arguments."""
    lines = open(os.path.join(demo, "demo.mcr"), encoding="utf-8").read().split("\n")
    count = 0
    for i, line in enumerate(lines):
        m = COMMAND.search(line)
        if not m:
            continue
        count += 1
        word = m.group(1).split(",")[0].strip()
        comment = lines[i - 1] if i > 0 else ""
        if not comment.startswith(f"# {word}:"):
            fail("demo.mcr", f"no comment naming the arguments before `{m.group(1)}`")
            continue
        named = comment[len(f"# {word}:") :].split(",")
        values = args_of(m.group(1))
        if len(named) != len(values):
            fail("demo.mcr", f"comment names {len(named)} arguments, the command has {len(values)}")
        for n, v in zip(named, values):
            if not n.strip().endswith(" " + v):
                fail("demo.mcr", f"comment '{n.strip()}' does not give the value {v}")
    if count == 0:
        fail("demo.mcr", "no add-on command found")


PLUGIN_IN_DOCS = "build/lib/paraview-plugins/SabrevaneParaView/SabrevaneParaView.so"


def readable_vtk_files(folder):
    """Rewrites the raw appended .vtu files under folder as base64 (same values, meshio)."""
    import meshio
    for top, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(top, name)
            if not name.endswith(".vtu"):
                continue
            with open(path, "rb") as f:
                if b'encoding="raw"' not in f.read(1 << 16):
                    continue
            meshio.write(path, meshio.read(path), binary=True)


def run_paraview_script(b, work):
    """A pvpython or pvbatch block of the manual, run in work."""
    if not ARGS.paraview_plugin:
        return
    readable_vtk_files(work)
    script = os.path.join(work, f"paraview_example_{b.line}.py")
    with open(script, "w", encoding="utf-8") as f:
        f.write(b.text.replace(PLUGIN_IN_DOCS, os.path.abspath(ARGS.paraview_plugin)))
    if b.lang == "pvpython":
        command = [ARGS.pvpython, "--force-offscreen-rendering", script]
    else:
        command = [ARGS.mpiexec, "--allow-run-as-root", "--oversubscribe", "-np", "4",
                   ARGS.pvbatch, "--symmetric", script]
    started = time.time()
    p = subprocess.run(command, cwd=work, capture_output=True, text=True, timeout=300)
    if p.returncode != 0 or " ERR| " in p.stdout + p.stderr:
        fail(b.where, f"the {b.lang} script failed (exit code {p.returncode}):\n"
             f"{p.stdout}{p.stderr}")
        return
    check_written_vtk_files(b, work, started)


OPEN_VTK_FILES = """
import sys
from paraview.simple import OpenDataFile
for path in sys.argv[1:]:
    reader = OpenDataFile(path)
    reader.UpdatePipeline()
    print(f"{reader.GetDataInformation().GetNumberOfPoints()} points in {path}")
"""


def check_written_vtk_files(b, work, started):
    """The data files a ParaView example wrote must open in this ParaView, with points."""
    written = []
    for top, _, files in os.walk(work):
        for name in files:
            path = os.path.join(top, name)
            new = os.stat(path).st_mtime >= started
            if new and name.endswith((".vtu", ".pvtu", ".vtm", ".pvd")):
                written.append(path)
    if not written:
        return
    p = subprocess.run([ARGS.pvpython, "--force-offscreen-rendering", "-c", OPEN_VTK_FILES]
                       + sorted(written), capture_output=True, text=True, timeout=300)
    text = p.stdout + p.stderr
    empty = [line for line in p.stdout.splitlines() if line.startswith("0 points in ")]
    if p.returncode != 0 or " ERR| " in text or empty:
        fail(b.where, f"the files the {b.lang} script wrote do not open in ParaView:\n{text}")


def run_sessions(blocks, minihost, work):
    """The console sessions, Python snippets and ParaView scripts of the pages, in a folder that
    holds demo/."""
    for b in blocks:
        if b.lang == "mcr" and b.save_as:
            with open(os.path.join(work, b.save_as), "w", encoding="utf-8") as f:
                f.write(b.text)
    for b in blocks:
        if b.lang in ("pvpython", "pvbatch"):
            run_paraview_script(b, work)
            continue
        if b.lang == "python":
            p = subprocess.run([sys.executable, "-c", b.text], cwd=work, capture_output=True,
                               text=True, timeout=300)
            if p.returncode != 0:
                fail(b.where, f"the Python snippet failed:\n{p.stdout}{p.stderr}")
            continue
        if b.lang != "console" or b.after_mcr or DEMO_RUN.match(b.text):
            continue
        lines = b.text.split("\n")
        output, ran = [], False
        for line in lines:
            if line.startswith("$ minihost "):
                ran = True
                command = [minihost] + shlex.split(line[len("$ minihost ") :])
                p = subprocess.run(command, cwd=work, capture_output=True, text=True,
                                   timeout=300)
                output += (p.stdout + p.stderr).split("\n")
                if p.returncode != b.expect:
                    fail(b.where, f"'{line}': exit code {p.returncode}, the manual says "
                         f"{b.expect}:\n{p.stdout}{p.stderr}")
            elif line.startswith("$ "):
                fail(b.where, f"'{line}' is not a minihost command")
            elif line.strip() and ran and not console_matches(line, output):
                fail(b.where, f"'{line.strip()}' is not in the output:\n" + "\n".join(output))


def check_subcommands(minihost):
    """The command table of minihost.md against minihost --help and each COMMAND --help."""
    text = open(os.path.join(ARGS.docs, "minihost.md"), encoding="utf-8").read()
    section = text[text.index("## Command line") :]
    section = section[: section.index("\n## ", 1)]
    documented = re.findall(r"^\| `([a-z-]+)` \|", section, flags=re.M)
    synopsis = section[section.index("```console") : section.index("```\n", 20)]
    p = subprocess.run([minihost, "--help"], capture_output=True, text=True, timeout=60)
    listed = re.findall(r"^  ([a-z]+)  ", p.stdout.split("Subcommands:")[-1], flags=re.M)
    if p.returncode != 0 or not listed:
        fail("minihost --help", f"no subcommands listed:\n{p.stdout}{p.stderr}")
    extra = {"help", "--version"}
    if set(documented) - extra != set(listed):
        fail("docs/minihost.md", f"commands {sorted(set(documented) - extra)} but minihost "
             f"--help lists {sorted(listed)}")
    for word in listed:
        p = subprocess.run([minihost, word, "--help"], capture_output=True, text=True, timeout=60)
        if p.returncode != 0:
            fail("docs/minihost.md", f"minihost {word} --help: exit code {p.returncode}")
        for line in synopsis.split("\n"):
            if line.startswith(f"minihost {word} "):
                for option in re.findall(r"--[a-z]+", line):
                    if option != "--help" and option not in p.stdout:
                        fail("docs/minihost.md", f"`{line}`: {option} is not in "
                             f"minihost {word} --help:\n{p.stdout}")
    for option in ("--help", "--version"):
        p = subprocess.run([minihost, option], capture_output=True, text=True, timeout=60)
        if p.returncode != 0 or not p.stdout.strip():
            fail("docs/minihost.md", f"minihost {option}: exit code {p.returncode}, no output")


def main():
    blocks = []
    for name in sorted(os.listdir(ARGS.docs)):
        if name.endswith(".md"):
            blocks += read_blocks(os.path.join(ARGS.docs, name), name)
    minihost = os.path.abspath(ARGS.minihost)
    root = ARGS.sources
    work = tempfile.mkdtemp(prefix="sabre_docs_")
    try:
        demo = os.path.join(work, "demo")
        p = subprocess.run([minihost, "demo", demo], capture_output=True, text=True, timeout=300)
        if p.returncode != 0:
            fail("minihost demo", p.stderr)
            return
        check_demo_macro(minihost, demo)
        check_results_doc(minihost, demo)
        demo_output = p.stdout + p.stderr
        model = os.path.join(demo, "model.dat")
        folder = os.path.join(work, "examples")
        os.makedirs(folder)
        for f in os.listdir(demo):
            if f.endswith(".txt"):
                shutil.copy(os.path.join(demo, f), folder)

        # Input files first: the macros read them.
        names = {}
        for b in blocks:
            if b.lang != "text":
                continue
            m = FILE_LINE.match(b.text.split("\n")[0])
            if not m:
                fail(b.where, "a text block must name its file on its first line (** file: NAME)")
                continue
            name = m.group(2)
            if name in names and names[name] != b.text:
                fail(b.where, f"{name} is also given, differently, at {names[name]}")
            names[name] = b.text
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(b.text)
            # Data files must read; dialog scripts must run on the demo model.
            if name.endswith(".dat"):
                command = [minihost, "info", name]
            elif name.endswith(".ui"):
                command = [minihost, "ui", name, "--data", model]
            else:
                continue
            p = subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=300)
            if p.returncode != b.expect:
                fail(b.where, f"{' '.join(command[:2])} {name}: exit code {p.returncode}, "
                     f"the manual says {b.expect}:\n{p.stdout}{p.stderr}")

        runs = [b for b in blocks if b.lang == "mcr" or (b.lang == "console" and b.console)]
        for n, b in enumerate(runs):
            if b.lang == "mcr" and "$!" not in b.text:
                fail(b.where, "an mcr block without a macro command")
            if b.lang == "console":  # a demo run shown in the manual
                rc, out = 0, demo_output
            else:
                rc, out = run(minihost, b.text, folder, model, f"example{n}")
            if rc != b.expect:
                fail(b.where, f"exit code {rc}, the manual says {b.expect}:\n{out}")
            if b.console is not None:
                lines = out.split("\n")
                for line in b.console.text.split("\n"):
                    if line.strip() and not console_matches(line, lines):
                        fail(b.console.where, f"'{line.strip()}' is not in the output:\n{out}")

        code = open(os.path.join(root, "cmd", "main.cpp"), encoding="utf-8").read()
        table = code[code.index("kCommands[]") :]
        table = table[: table.index("};")]
        code_words = re.findall(r'\{"([a-z-]+)",', table)
        check_commands_doc(blocks, code_words, minihost, folder, model)
        check_quoted_texts(ARGS.docs, string_literals(root))
        run_sessions(blocks, minihost, work)
        check_subcommands(minihost)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--minihost", required=True)
    ap.add_argument("--docs", required=True)
    ap.add_argument("--sources", required=True)
    # The ParaView plug-in and the programs that run the manual's ParaView scripts.
    ap.add_argument("--paraview-plugin")
    ap.add_argument("--pvpython", default="pvpython")
    ap.add_argument("--pvbatch", default="pvbatch")
    ap.add_argument("--mpiexec", default="mpiexec")
    ARGS = ap.parse_args()
    main()
    for f in failures:
        print("FAIL", f)
    print(f"{len(failures)} problem(s) in docs/" if failures else "docs/ matches the code")
    sys.exit(1 if failures else 0)
