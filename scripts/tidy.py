#!/usr/bin/env python3
"""Runs clang-tidy (the repo's .clang-tidy, warnings as errors) over every source file of a
build's compile_commands.json below the given folders, a few files at a time.

A file that passed is remembered under a key made of the clang-tidy version, the config, the
file's compile flags and its preprocessed text with comments (so every header it includes and
every NOLINT counts); a later run skips a file whose key it has seen pass. Only passes are
kept, so a failing file is always checked again. Paths are written relative to the checkout,
so clones in other folders share one cache.

Usage: tidy.py [--build DIR] [--jobs N] [--cache DIR] [FOLDER ...]
Exit status: 0 when every file passed, 1 when any file has a finding or could not be checked.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys
import time

# The production code (the tests, benchmarks and fuzz targets are not held to it yet).
DEFAULT_FOLDERS = ["engine", "base", "sdk", "nativeads", "adkit", "game", "app", "tools"]


def compile_args(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def preprocess_args(args):
    """The compile command turned into one that writes the preprocessed text to stdout."""
    out = []
    skip_next = False
    for arg in args:
        if skip_next:
            skip_next = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
            continue
        if arg in ("-c", "-MD", "-MMD") or arg.startswith("-o"):
            continue
        out.append(arg)
    return out + ["-E", "-C", "-o", "-"]


def cache_key(root, entry, fixed):
    args = compile_args(entry)
    pre = subprocess.run(preprocess_args(args), cwd=entry["directory"], capture_output=True,
                         check=False)
    if pre.returncode != 0:
        return None
    digest = hashlib.sha256(fixed)
    rel = lambda data: data.replace(root.encode(), b"@ROOT@")
    digest.update(rel(" ".join(preprocess_args(args)).encode()))
    digest.update(b"\0")
    digest.update(rel(pre.stdout))
    return digest.hexdigest()


def check(root, build, cache, fixed, entry):
    """Returns (file, cached, ok, output)."""
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    key = cache_key(root, entry, fixed) if cache else None
    stamp = os.path.join(cache, key[:2], key) if key else None
    if stamp and os.path.exists(stamp):
        return path, True, True, ""
    run = subprocess.run(["clang-tidy", "--quiet", "-p", build, path], cwd=root,
                         capture_output=True, text=True, check=False)
    findings = [line for line in run.stdout.splitlines() if line.strip()]
    # A config clang-tidy cannot read is reported on stderr, and the run goes on without it.
    problems = [line for line in run.stderr.splitlines() if "error:" in line]
    ok = run.returncode == 0 and not problems and not any(
        ": warning: " in l or ": error: " in l for l in findings)
    if ok and stamp:
        os.makedirs(os.path.dirname(stamp), exist_ok=True)
        with open(stamp + ".tmp", "w") as f:
            f.write(os.path.relpath(path, root) + "\n")
        os.replace(stamp + ".tmp", stamp)
    output = run.stdout + "\n".join(problems)
    return path, False, ok, output


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(root, "build", "default"))
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--cache", default=os.environ.get(
        "LOOPSTAGE_TIDY_CACHE", os.path.join(os.path.expanduser("~"), ".cache", "loopstage-tidy")),
        help="folder of passes ('' for none); default $LOOPSTAGE_TIDY_CACHE or ~/.cache/loopstage-tidy")
    parser.add_argument("folders", nargs="*", default=DEFAULT_FOLDERS)
    opts = parser.parse_args()
    build = os.path.abspath(opts.build)

    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    wanted = []
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(path, root)
        if any(rel == d or rel.startswith(d.rstrip("/") + "/") for d in opts.folders):
            wanted.append(entry)
    if not wanted:
        print(f"tidy: no files of {build}/compile_commands.json below {' '.join(opts.folders)}",
              file=sys.stderr)
        return 1

    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout
    config = subprocess.run(["clang-tidy", "--dump-config"], cwd=root, capture_output=True,
                            text=True, check=False)
    if config.returncode != 0 or "error" in config.stderr:
        print(f"tidy: clang-tidy cannot read {root}/.clang-tidy:\n{config.stderr}", file=sys.stderr)
        return 1
    with open(os.path.join(root, ".clang-tidy"), "rb") as f:
        fixed = version + b"\0" + f.read() + b"\0"

    start = time.monotonic()
    failed, cached = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        jobs = [pool.submit(check, root, build, opts.cache, fixed, e) for e in wanted]
        for job in concurrent.futures.as_completed(jobs):
            path, was_cached, ok, output = job.result()
            cached += was_cached
            if not ok:
                failed.append(os.path.relpath(path, root))
                sys.stdout.write(output if output.endswith("\n") else output + "\n")
                sys.stdout.flush()
    seconds = time.monotonic() - start
    print(f"tidy: {len(wanted)} files, {cached} unchanged since they passed, "
          f"{len(failed)} with findings, {seconds:.0f} s")
    for path in sorted(failed):
        print(f"tidy: findings in {path}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
