#!/usr/bin/env bash
# Runs two ionhop binaries on every circuit of examples/ and bench/identity/
# with a coefficient file (the synthetic test file unless one is given) and
# compares, byte for byte, the output files and the console text (the map
# progress included; the timing line, which holds the measured seconds and
# rate, is left out of the comparison).
#
#   bench/check-output-identity.sh REFERENCE_BINARY CANDIDATE_BINARY [COEFFICIENT_FILE]
#
# Exit status 0 when every output is identical, 1 otherwise.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 REFERENCE_BINARY CANDIDATE_BINARY [COEFFICIENT_FILE]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
reference=$(realpath "$1")
candidate=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "${3:-$here/tests/fixtures/zormuf2-test.dat}" "$work/zormuf2.dat"

# The console text without the timing line: everything up to "Time:".
consoleWithoutTiming() { sed 's/Time: .*$//' "$1"; }

failures=0
count=0
for circuit in "$here"/examples/*.txt "$here"/bench/identity/*.txt; do
  name=$(basename "$circuit" .txt)
  # Build files next to the example circuits are not circuits.
  [ "$name" = CMakeLists ] && continue
  cp "$circuit" "$work/circuit.txt"
  rm -f "$work/ref.out" "$work/new.out"
  (cd "$work" && "$reference" circuit.txt ref.out 2>ref.err) || true
  (cd "$work" && "$candidate" circuit.txt new.out 2>new.err) || true
  count=$((count + 1))
  refWrote=no; newWrote=no
  [ -e "$work/ref.out" ] && refWrote=yes
  [ -e "$work/new.out" ] && newWrote=yes
  if [ "$refWrote" != "$newWrote" ]; then
    echo "DIFFERENT output: $name (written by one binary only)"
    failures=$((failures + 1))
  elif [ "$refWrote" = yes ] && ! cmp -s "$work/ref.out" "$work/new.out"; then
    echo "DIFFERENT output: $name ($(cmp "$work/ref.out" "$work/new.out" 2>&1 | head -1))"
    failures=$((failures + 1))
  elif ! cmp -s <(consoleWithoutTiming "$work/ref.err") <(consoleWithoutTiming "$work/new.err"); then
    echo "DIFFERENT console: $name"
    failures=$((failures + 1))
  else
    if [ "$newWrote" = yes ]; then
      echo "identical: $name ($(stat -c %s "$work/new.out") bytes)"
    else
      echo "identical: $name (no output file)"
    fi
  fi
done
echo "$((count - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
