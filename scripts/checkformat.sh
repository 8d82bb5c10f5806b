#!/usr/bin/env bash
# Checks that the C++ sources changed since a revision (default: the
# commit before the last) are formatted as .clang-format says; names each
# one that is not and fails. `clang-format -i FILE` formats one.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
since=${1:-HEAD^1}
cd "$ROOT"
git rev-parse -q --verify "$since" >/dev/null || exit 0
mapfile -t changed < <(git diff --name-only --diff-filter=AMR "$since" -- '*.cpp' '*.h')
[ ${#changed[@]} -gt 0 ] || exit 0
bad=()
for file in "${changed[@]}"; do
  [ -f "$file" ] || continue
  clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'scripts/checkformat.sh: not formatted (clang-format -i FILE): %s\n' "${bad[@]}" >&2
  exit 1
fi
