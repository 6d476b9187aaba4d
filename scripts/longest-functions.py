#!/usr/bin/python3
"""Lists the longest function bodies of the production code, measured on clang's parse.

Reads the compile commands of a configured build (default build/default), parses every
translation unit of the production layers with libclang (python3-clang-14, a developer extra)
and prints the longest definitions, one a line: lines, file:line, qualified name. A function
defined in a header counts once however many units include it; lambdas count within the
function that holds them. Tests, benchmarks and fuzz targets are not production code.

  scripts/longest-functions.py [--build DIR] [--top N] [--jobs N]

(scripts/install-deps.sh --dev installs python3-clang-14.)
"""

import argparse
import json
import os
import shlex
import sys
from concurrent.futures import ProcessPoolExecutor

import clang.cindex as ci

PRODUCTION = ("engine", "sdk", "base", "nativeads", "adkit", "game", "app", "tools")
FUNCTION_KINDS = {
    ci.CursorKind.FUNCTION_DECL,
    ci.CursorKind.CXX_METHOD,
    ci.CursorKind.CONSTRUCTOR,
    ci.CursorKind.DESTRUCTOR,
    ci.CursorKind.CONVERSION_FUNCTION,
    ci.CursorKind.FUNCTION_TEMPLATE,
}
SCOPE_KINDS = {
    ci.CursorKind.NAMESPACE,
    ci.CursorKind.CLASS_DECL,
    ci.CursorKind.STRUCT_DECL,
    ci.CursorKind.CLASS_TEMPLATE,
    ci.CursorKind.UNEXPOSED_DECL,  # extern "C" blocks
}


def production_file(path, root):
    rel = os.path.relpath(path, root)
    return not rel.startswith("..") and rel.split(os.sep)[0] in PRODUCTION


def qualified_name(cursor):
    parts = []
    c = cursor
    while c is not None and c.kind != ci.CursorKind.TRANSLATION_UNIT:
        parts.append(c.spelling or "(anonymous)")
        c = c.semantic_parent
    return "::".join(reversed(parts))


def arguments(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c"):
            skip = True
            continue
        if a == entry["file"] or a.startswith("-W"):
            continue
        kept.append(a)
    return kept


def measure(job):
    entry, root = job
    index = ci.Index.create()
    unit = index.parse(entry["file"], args=arguments(entry))
    found = {}

    def walk(cursor):
        for child in cursor.get_children():
            f = child.location.file
            if f is None or not production_file(f.name, root):
                continue
            if child.kind in FUNCTION_KINDS and child.is_definition():
                start, end = child.extent.start, child.extent.end
                key = (os.path.relpath(f.name, root), start.line)
                found[key] = (end.line - start.line + 1, qualified_name(child))
            elif child.kind in SCOPE_KINDS:
                walk(child)

    walk(unit.cursor)
    errors = [d.spelling for d in unit.diagnostics if d.severity >= ci.Diagnostic.Error]
    return found, (entry["file"], errors[:1]) if errors else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--top", type=int, default=10)
    parser.add_argument("--jobs", type=int, default=2)
    options = parser.parse_args()

    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(options.build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if production_file(e["file"], root)]
    if not entries:
        sys.exit("no production units in " + options.build)

    functions = {}
    with ProcessPoolExecutor(max_workers=options.jobs) as pool:
        for found, failure in pool.map(measure, [(e, root) for e in entries]):
            functions.update(found)
            if failure:
                print("parse error in %s: %s" % failure, file=sys.stderr)

    ranked = sorted(functions.items(), key=lambda kv: (-kv[1][0], kv[0]))
    for (path, line), (length, name) in ranked[: options.top]:
        print("%4d  %s:%d  %s" % (length, path, line, name))


if __name__ == "__main__":
    main()
