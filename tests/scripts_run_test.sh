#!/usr/bin/env bash
# scripts/run on a machine where the build is not configured yet: it installs
# what is missing (scripts/setup) before configuring, and only then. Runs a
# copy of scripts/run in a tree of its own, with stand-ins for scripts/setup
# and cmake that record their calls.
#   scripts_run_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/tree/effects" "$work/path"
cp "$source_dir/scripts/run" "$work/tree/scripts/run"
echo 'add_program(pulse-grid VARIANT context)' > "$work/tree/effects/CMakeLists.txt"
cat > "$work/tree/scripts/setup" <<'STUB'
#!/usr/bin/env bash
echo setup >> "$CALLS"
STUB
cat > "$work/path/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >> "$CALLS"
if [ "$1" = "--preset" ]; then
  grep -q setup "$CALLS" || { echo "CMake Error: a package is missing" >&2; exit 1; }
  mkdir -p build/bin && touch build/CMakeCache.txt
  printf '#!/bin/sh\necho ran\n' > build/bin/pulse-grid && chmod +x build/bin/pulse-grid
fi
STUB
chmod +x "$work/tree/scripts/setup" "$work/path/cmake"
export CALLS=$work/calls PATH="$work/path:$PATH"

fail() { echo "scripts/run test: $*" >&2; cat "$CALLS" >&2 || true; exit 1; }

# Not configured yet: setup, then configure, build and run.
out=$("$work/tree/scripts/run" pulse-grid) || fail "the first run failed"
[ "$out" = ran ] || fail "the first run printed '$out', not the program's output"
[ "$(head -1 "$CALLS")" = setup ] || fail "setup did not come first"

# Configured: no setup again.
: > "$CALLS"
"$work/tree/scripts/run" pulse-grid >/dev/null || fail "the second run failed"
! grep -q setup "$CALLS" || fail "setup ran again on a configured build"
echo "scripts/run test: passed"
