#!/usr/bin/env python3
"""Runs every case of a benchmark program once, to show that it still runs.

    benchonce.py [--sample-library TEXTS WRITE_UNIT BUILD_LIBRARY REGISTER PROGRAM_FOLDER]
                 PROGRAM [ARGUMENT...]

Each benchmark runs one iteration (--benchmark_min_time=0) of its first
case, which is its smallest where it measures growth over several sizes:
the larger ones take most of the time and add nothing to the proof. The
report is read as JSON. The run fails when the program does not end by itself with exit
code 0, or when a case reports an error, except the errors of a case that
skips because something from outside is missing here (a display, a font,
the Xapian yardstick, a sample library): those are listed and pass. The
program gets a settings store and data folders of the run's own, so that
no case reads or changes the user's. With --sample-library the run's user
also gets a runtime folder, machine compartment and synchronization scope
of its own, the sample unit (WRITE_UNIT), a sample library built from the
exported texts in the folder TEXTS (BUILD_LIBRARY) and the program folder
recorded as the installation (REGISTER), as scripts/run does for a user:
benchmarks that start the program then run on it, and one that cannot
start it fails. Figures from such a run mean nothing;
it only proves the program can measure. The tests of a tree with
benchmarks run it for each of them.
"""

import json
import os
import subprocess
import sys
import tempfile

# Errors with which a case says that what it measures against, or on, is
# not installed or not set up here. Any other error is a failure.
SKIPS = (
    "no display",
    "DejaVu Sans is not installed",
    "a yardstick did not run (python3-xapian, /usr/bin/python3)",
    "the Xapian yardstick did not run",
    "no sample library in the default session",
    "SG_SAMPLE_SOURCE names no folder of the exported texts",
    "the synthesizer has no voice data",
)

# A program whose cases all run once takes seconds; one that hangs must not
# hold the tests for long.
LIMIT_SECONDS = 900


def Literal(name):
    """The case's name as a regular expression that matches only it."""
    return "".join("\\" + c if c in "\\.^$|?*+()[]{}" else c for c in name)


def FirstCases(program, environment):
    """The first case of each benchmark, in the order the program lists them;
    None when it lists none."""
    try:
        listed = subprocess.run([program, "--benchmark_list_tests=true"], env=environment,
                                stdout=subprocess.PIPE, text=True, timeout=LIMIT_SECONDS)
    except subprocess.TimeoutExpired:
        return None
    if listed.returncode != 0:
        return None
    first = {}
    for case in listed.stdout.split():
        first.setdefault(case.split("/")[0], case)
    return list(first.values()) or None


def SampleLibrary(folder, environment, texts, write_unit, build_library, register, program_folder):
    """Gives the run's user the sample unit, a library built from `texts`
    and the installation record; False, with the tools' output shown,
    when a tool fails."""
    for variable, below in (("HOME", "home"), ("XDG_RUNTIME_DIR", "run"),
                            ("SG_REGISTRY_MACHINE_DIR", "machine")):
        environment[variable] = os.path.join(folder, below)
        os.makedirs(environment[variable], mode=0o700)
    # Two runs at once (CTest runs tests in parallel) never meet each
    # other's instances.
    environment["SG_SYNCHRONIZER_SCOPE"] = "benchonce-" + os.path.basename(folder)
    for command in ([write_unit], [build_library, "--source", texts, "--partial"], [register, program_folder]):
        run = subprocess.run(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, timeout=LIMIT_SECONDS)
        if run.returncode != 0:
            print(f"benchonce: {os.path.basename(command[0])} failed ({run.returncode}):\n{run.stdout}",
                  file=sys.stderr)
            return False
    return True


def main(argv):
    library = None
    if len(argv) > 1 and argv[1] == "--sample-library":
        library = argv[2:7]
        argv = argv[:1] + argv[7:]
    if len(argv) < 2 or (library is not None and len(library) < 5):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program = argv[1]
    name = os.path.basename(program)
    with tempfile.TemporaryDirectory(prefix="benchonce.") as folder:
        report = os.path.join(folder, "report.json")
        environment = dict(os.environ)
        # Benchmarks of a fixed number of runs make one (testing/bench/fixediterations.h).
        environment["SG_BENCHMARK_ONCE"] = "1"
        for variable, below in (("SG_REGISTRY_USER_DIR", "registry"), ("XDG_CONFIG_HOME", "config"),
                                ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")):
            environment[variable] = os.path.join(folder, below)
        if library is not None and not SampleLibrary(folder, environment, *library):
            return 1
        try:
            return Run(program, name, report, environment, argv[2:])
        finally:
            if library is not None:
                RemoveSynchronizationBlocks(environment["SG_SYNCHRONIZER_SCOPE"])


def RemoveSynchronizationBlocks(scope):
    """The blocks of the run's scope that a killed instance left behind."""
    try:
        names = os.listdir("/dev/shm")
    except OSError:
        return
    for block in names:
        if block.endswith("-" + scope):
            try:
                os.remove(os.path.join("/dev/shm", block))
            except OSError:
                pass


def Run(program, name, report, environment, arguments):
    """Runs the first case of each benchmark once and reads the report; the
    run's exit code."""
    command = [program, "--benchmark_min_time=0", "--benchmark_repetitions=1",
               "--benchmark_out_format=json", "--benchmark_out=" + report]
    first = FirstCases(program, environment)
    if first is None:
        print(f"benchonce: {name} does not list its cases", file=sys.stderr)
        return 1
    command.append("--benchmark_filter=^(" + "|".join(map(Literal, first)) + ")$")
    command += arguments
    try:
        status = subprocess.run(command, env=environment, timeout=LIMIT_SECONDS).returncode
    except subprocess.TimeoutExpired:
        print(f"benchonce: {name} did not end within {LIMIT_SECONDS} s", file=sys.stderr)
        return 1
    if status != 0:
        how = f"signal {-status}" if status < 0 else f"exit code {status}"
        print(f"benchonce: {name} ended with {how}", file=sys.stderr)
        return 1
    try:
        with open(report, encoding="utf-8") as stream:
            cases = json.load(stream).get("benchmarks", [])
    except (OSError, ValueError) as error:
        print(f"benchonce: {name} wrote no readable report: {error}", file=sys.stderr)
        return 1
    failed = 0
    skipped = 0
    for case in cases:
        if not case.get("error_occurred"):
            continue
        message = case.get("error_message", "")
        if message in SKIPS:
            skipped += 1
            print(f"benchonce: skipped {case.get('name')}: {message}")
        else:
            failed += 1
            print(f"benchonce: {case.get('name')} failed: {message}", file=sys.stderr)
    if not cases:
        print(f"benchonce: {name} ran no case", file=sys.stderr)
        return 1
    print(f"benchonce: {name}: {len(cases) - failed - skipped} cases ran, {skipped} skipped, "
          f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
