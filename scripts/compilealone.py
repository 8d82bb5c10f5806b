#!/usr/bin/env python3
"""Compiles every source of the tree on its own includes.

A unity batch (CMAKE_UNITY_BUILD) compiles a source after others that may
have included what it uses, and the test programs, benchmarks and fuzz
replays are compiled with a precompiled header of the standard library and
the test frameworks forced in: either can hide a missing include until a
build without them fails. This configures a tree with neither (BUILD_DIR,
default build/alone, tests and benchmarks on), makes the one generated
header some sources include, and checks each source in its compile command
with -fsyntax-only, which takes a fraction of a build and writes no objects.
Sources generated into the build tree are left out.

Prints each source that fails with its first errors and exits 1 if any did.

With --configured, BUILD_DIR is a tree configured already whose compile
commands are checked as they stand: scripts/test checks the user's Release
tree (build/configure-check, configured as scripts/run configures its
build) this way, every source of it, so that a source that compiles only
in a unity batch or after a precompiled header cannot reach a user. With
--werror, a warning fails the check too, as it does CI's own builds.

Usage: compilealone.py [-j JOBS] [--build BUILD_DIR] [--configured] [--werror]
                       [--since REVISION] [SUBSTRING...]
       (only sources whose path holds one of the SUBSTRINGs, if given, in
       the order of the first SUBSTRING each holds)

With --since, only the sources changed since REVISION (committed or not)
and those that include a changed header by its path: a check of a few
minutes that fits a CI run, where the whole tree takes tens of minutes on
two cores. A header's own missing include shows in the sources that
include it first.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Generated files that sources include (not compile): made before the check.
GENERATED_INCLUDES = ["platform/codepagetables.inc"]


def configure(build):
    subprocess.run(
        ["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DSG_BUILD_TESTS=ON", "-DSG_BUILD_BENCH=ON", "-DCMAKE_UNITY_BUILD=OFF",
         "-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"],
        check=True, stdout=subprocess.DEVNULL)


def make_generated(build):
    subprocess.run(["ninja", "-C", build] + GENERATED_INCLUDES, check=True,
                   stdout=subprocess.DEVNULL)


def changed_since(revision):
    """The sources to check after a change since `revision`: each changed
    source, and each source that includes a changed header by its path
    from the tree's top (as every include here names it) or, beside it,
    by its file name."""
    names = subprocess.run(["git", "-C", ROOT, "diff", "--name-only", "--diff-filter=AMR", revision],
                           check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    names += subprocess.run(["git", "-C", ROOT, "ls-files", "--others", "--exclude-standard"],
                            check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    sources = {os.path.join(ROOT, name) for name in names if name.endswith(".cpp")}
    headers = [name for name in names if name.endswith(".h")]
    if headers:
        included = re.compile(r'#\s*include\s*"([^"]+)"')
        listed = subprocess.run(["git", "-C", ROOT, "ls-files", "*.cpp"], check=True,
                                stdout=subprocess.PIPE, text=True).stdout.split()
        for name in listed:
            path = os.path.join(ROOT, name)
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    includes = included.findall(f.read())
            except OSError:
                continue
            folder = os.path.dirname(name)
            for include in includes:
                if any(include == header or header.endswith("/" + include)
                       or os.path.normpath(os.path.join(folder, include)) == header for header in headers):
                    sources.add(path)
                    break
    return sources


def syntax_only(command, werror):
    """The compile command without its output (object and dependency
    file), checking syntax only."""
    args = shlex.split(command)
    result = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-c", "-MD", "-MMD"):
            continue
        result.append(arg)
    return result + ["-fsyntax-only"] + (["-Werror"] if werror else [])


def check(entry, werror):
    run = subprocess.run(syntax_only(entry["command"], werror), cwd=entry["directory"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return entry["file"], run.returncode, run.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-j", "--jobs", type=int, default=2)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "alone"))
    parser.add_argument("--configured", action="store_true")
    parser.add_argument("--werror", action="store_true")
    parser.add_argument("--since", metavar="REVISION")
    parser.add_argument("only", nargs="*")
    options = parser.parse_args()
    changed = {os.path.realpath(path) for path in changed_since(options.since)} if options.since else None
    if changed is not None and not changed:
        print(f"compilealone: no source changed since {options.since}")
        return 0

    build = os.path.abspath(options.build)
    if not options.configured:
        configure(build)
    make_generated(build)
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    seen = set()
    chosen = []
    for entry in entries:
        path = entry["file"]
        # A source in several targets (the fuzz replays) is checked once.
        if path in seen or path.startswith(build + os.sep):
            continue
        if options.only and not any(part in path for part in options.only):
            continue
        if changed is not None and os.path.realpath(path) not in changed:
            continue
        seen.add(path)
        chosen.append(entry)
    if options.only:
        # In the order the substrings were given, so that a check can start
        # where a fault is likeliest.
        chosen.sort(key=lambda entry: min(i for i, part in enumerate(options.only)
                                          if part in entry["file"]))

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for path, code, output in pool.map(lambda entry: check(entry, options.werror), chosen):
            if code != 0:
                failed.append(path)
                print(f"compilealone: {os.path.relpath(path, ROOT)} does not compile alone:")
                # Each error with the line of the source that led to it;
                # the whole text of a template's errors would bury them.
                lines = [line for line in output.splitlines()
                         if "error:" in line or "required from here" in line]
                print("\n".join(lines[:40]), flush=True)
    print(f"compilealone: {len(chosen) - len(failed)} of {len(chosen)} sources compile alone")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
