#!/usr/bin/env python3
"""Checks that the product's includes keep the layer order of docs/architecture.md.

A source of a library may include the headers of its own library and of
libraries in its layer or below; never those of a higher layer, never another
library's internal/ or tests/ headers, and no product source includes what
testing/ or tools/ holds. A library's `internal::` names are its own as well.
The tools (tools/, with the writers of tools/writers/ they build with) may
include the product's libraries and their own, never what testing/ holds.
Tests, benchmarks and fuzz targets may include anything.

Prints each break as FILE:LINE: what, and exits 1 when it finds one that the
list of known exceptions below does not hold.
"""

import pathlib
import re
import sys

# The layers, bottom first: the library names (an include's first path
# component) of each.
LAYERS = [
    ["platform"],
    ["sgutil"],
    ["sgdas", "sgres", "sgcodec", "sgmms", "sgmmswin", "sgmmutil", "sggui", "sgctls", "sgappshare", "sgapputil"],
    ["fenkbase", "fenkboimp", "fenkdas", "fenkres", "fenkcontextual", "mteccodec", "fenkbrowser", "fenkapputil",
     "fenkappframework", "fenkappshare", "fenkctls"],
    ["ureformats", "ure", "uresearch"],
    ["appframework", "ureapputil", "urectls", "ureappframework", "ureappshare", "researchaccplugin",
     "researchbrowserplugin", "infobarplugin"],
    ["app", "launcher"],
]
LAYER_OF = {name: number for number, names in enumerate(LAYERS) for name in names}

# Folders of the product's libraries whose sources are checked.
PRODUCT_ROOTS = ["platform", "SGSystem", "FENKSystem", "URESystem", "Application", "Programs"]

# Arrows the check finds in the tree that are still there, by what they
# reach into, each with why. A break that reaches into anything else fails;
# an entry that nothing uses any more is reported so that the list shrinks
# with the tree.
KNOWN = {
    # The application and the research plug-ins drive the workbench's page,
    # sites, navigation history and preferences service, which the
    # workbench has no public interface for yet.
    "appframework::internal::": "the workbench page, sites, history and preferences service",
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# A qualified name through a library's internal namespace, nested ones too
# (sggui::win32::internal::): the library is the chain's first name.
INTERNAL_NAME = re.compile(r"\b([a-z][a-z0-9]*)(?:::[a-z][a-z0-9]*)*::internal::")


def library_of(path: pathlib.Path, root: pathlib.Path):
    parts = path.relative_to(root).parts
    if parts[0] == "platform":
        return "platform"
    if parts[0] == "Application" and parts[1] in ("research", "plugins"):
        return parts[2]
    if parts[0] in ("SGSystem", "FENKSystem", "URESystem", "Application", "Programs"):
        return parts[1]
    return None


def is_test_source(path: pathlib.Path) -> bool:
    return any(part in ("tests", "bench", "fuzz") for part in path.parts)


def folder_names(folder: pathlib.Path):
    return {entry.name for entry in folder.iterdir() if entry.is_dir()} if folder.is_dir() else set()


def testing_names(root: pathlib.Path):
    return folder_names(root / "testing" / "testsupport")


def tools_names(root: pathlib.Path):
    """The tools' libraries as their users include them: the writers and the
    folders of tools/ that build a library of their own."""
    tools = root / "tools"
    own = {name for name in folder_names(tools) if (tools / name / "CMakeLists.txt").is_file()}
    return folder_names(tools / "writers") | own


def includes(path: pathlib.Path, root: pathlib.Path):
    """(FILE:LINE, included path) of each quoted include of a source."""
    relative = path.relative_to(root).as_posix()
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if match:
            yield f"{relative}:{number}", match.group(1)


def sources(folder: pathlib.Path, root: pathlib.Path):
    """The C++ sources under a folder, tests, benchmarks and fuzz targets left out."""
    for path in sorted(folder.rglob("*")):
        if path.suffix in (".h", ".cpp") and not is_test_source(path.relative_to(root)):
            yield path


def check_tools(root: pathlib.Path, testing):
    """The tools build the sample unit and library for a user's installation,
    so they stand on the product and their own writers alone: a build without
    the tests has no test support to give them."""
    breaks = []
    for path in sources(root / "tools", root):
        for where, target in includes(path, root):
            if target.split("/")[0] in testing:
                breaks.append((where, f"a tool includes the test support's {target}"))
    return breaks


def check(root: pathlib.Path):
    breaks = []
    testing = testing_names(root)
    tools = tools_names(root) - set(LAYER_OF)
    for top in PRODUCT_ROOTS:
        for path in sources(root / top, root):
            own = library_of(path, root)
            if own is None or own not in LAYER_OF:
                continue
            relative = path.relative_to(root).as_posix()
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match:
                    target = match.group(1)
                    parts = target.split("/")
                    first = parts[0]
                    where = f"{relative}:{number}"
                    if first in testing:
                        breaks.append((where, f"includes the test support's {target}"))
                    elif first in tools:
                        breaks.append((where, f"includes the tools' {target}"))
                    elif first in LAYER_OF and first != own:
                        if LAYER_OF[first] > LAYER_OF[own]:
                            breaks.append((where, f"includes {target} of a higher layer"))
                        elif "internal" in parts[1:] or "tests" in parts[1:]:
                            breaks.append((where, f"includes {target}, which {first} keeps to itself"))
                for name in INTERNAL_NAME.findall(line):
                    if name in LAYER_OF and name != own:
                        breaks.append((f"{relative}:{number}", f"uses {name}::internal::"))
    return breaks + check_tools(root, testing)


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    breaks = check(root)
    failed = False
    seen = set()
    for where, what in breaks:
        reached = next((name for name in KNOWN if name in what), None)
        if reached is not None:
            seen.add(reached)
            continue
        print(f"{where}: {what}")
        failed = True
    for name in sorted(set(KNOWN) - seen):
        print(f"scripts/layers.py: nothing reaches into {name} any more; remove it from KNOWN")
    if failed:
        print("scripts/layers.py: an include breaks the layer order of docs/architecture.md", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
