#!/usr/bin/env bash
# The lists of programs kept by hand must follow the CMake declarations
# (add_program, written by the build to BUILD_DIR/programs.txt as "family name"
# lines): the README's table, bench/programs.txt (a program is timed there, or
# named on a "# untimed NAME: why" line), the programs scripts/run lists, and
# those the desktop smoke test runs (beside the tests' own probes).
#   program_lists.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
root=$2
declared=$(mktemp)
listed=$(mktemp)
trap 'rm -f "$declared" "$listed"' EXIT
status=0

sort -u "$build/programs.txt" > "$declared"

# Compares a list ("family name" or "name" lines) with the declarations.
compare() {
  local what=$1 fields=$2
  if [ "$fields" = names ]; then
    cut -d' ' -f2 "$declared" | sort -u > "$declared.names"
  else
    cp "$declared" "$declared.names"
  fi
  local twice
  twice=$(sort "$listed" | uniq -d)
  if [ -n "$twice" ]; then
    echo "program lists: $what names twice:" $twice >&2
    status=1
  fi
  sort -u "$listed" -o "$listed"
  local missing extra
  missing=$(comm -23 "$declared.names" "$listed")
  extra=$(comm -13 "$declared.names" "$listed")
  rm -f "$declared.names"
  if [ -n "$missing" ]; then
    echo "program lists: $what lacks:" $missing >&2
    status=1
  fi
  if [ -n "$extra" ]; then
    echo "program lists: $what names programs that are not declared:" $extra >&2
    status=1
  fi
}

# README: the rows "| family | program | ... |" of the table under "## The programs".
awk -F'|' '/^## / { inside = /^## The programs/ } inside && /^\| [a-z0-9]+ \| [a-z0-9-]+ \|/ {
    gsub(/ /, "", $2); gsub(/ /, "", $3); if ($3 != "program") print $2, $3 }' "$root/README.md" > "$listed"
compare "README.md's table" families

# bench/programs.txt: timed lines and "# untimed NAME: why" lines.
awk '/^# untimed [a-z0-9-]+:/ { sub(":", "", $3); print $3; next } /^#/ || NF == 0 { next } { print $1 }' \
  "$root/bench/programs.txt" > "$listed"
compare "bench/programs.txt" names

# scripts/run with no name lists the programs, one an indented line.
"$root/scripts/run" | awk '/^  / { print $1 }' > "$listed"
compare "scripts/run's list" names

# The smoke test may run a few, but only programs that exist (or the tests' own probes).
grep -o 'built [a-z0-9-]*' "$root/tests/desktop_smoke.sh" | cut -d' ' -f2 | sort -u > "$listed"
extra=$( { cut -d' ' -f2 "$declared"; grep -o 'add_executable([a-z0-9-]*' "$root/tests/CMakeLists.txt" | cut -d'(' -f2; } |
  sort -u | comm -13 - "$listed")
if [ -n "$extra" ]; then
  echo "program lists: tests/desktop_smoke.sh runs programs that are not declared:" $extra >&2
  status=1
fi
exit $status
