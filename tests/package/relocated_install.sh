#!/bin/bash
# An installation that is moved works from an empty folder: the build is
# installed into a prefix, the prefix is moved, and every program (ionhop,
# ionhop-server, ionhop-plot and the Python module) is run from an empty
# folder with a PATH that holds none of the build. Each finds the moved
# share/ionhop/zormuf2.dat (and the server its page) from where it is; no
# installed file names a folder of the build or of the source tree.
#
#   relocated_install.sh BUILD_DIR SOURCE_DIR WORK_DIR BINDIR DATADIR PYTHON SITE_DIR [NAME=VALUE...]
#
# SITE_DIR (relative to the prefix) is empty when the module is not built;
# NAME=VALUE pairs are more environment for the Python interpreter (the
# sanitizer runtimes of an instrumented build).
set -euo pipefail
build=$1 source=$2 work=$3 bindir=$4 datadir=$5 python=$6 site=$7
shift 7
pythonEnvironment=("$@")

fail() { echo "FAILED: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/empty" "$work/circuits" "$work/moved"
cmake --install "$build" --prefix "$work/first-prefix" >/dev/null
mv "$work/first-prefix" "$work/moved/prefix"
prefix=$work/moved/prefix
shipped=$prefix/$datadir/ionhop/zormuf2.dat
[ -f "$shipped" ] || fail "no $shipped in the installation"
# What the README's install list names is there.
for program in ionhop ionhop-plot; do
  [ -x "$prefix/$bindir/$program" ] || fail "no $bindir/$program in the installation"
done
if [ -e "$build/src/server/ionhop-server" ] && [ ! -x "$prefix/$bindir/ionhop-server" ]; then
  fail "ionhop-server is built but not installed"
fi
[ -n "$(find "$prefix" -path '*/examples/coverage_plot.py')" ] ||
  fail "examples/coverage_plot.py is not installed"
cp "$source/examples/london-newyork.txt" "$work/circuits/circuit.txt"
circuit=$work/circuits/circuit.txt
cd "$work/empty"
export PATH=/usr/bin:/bin
unset IONHOP_COEFFICIENTS IONHOP_BINARY

# ionhop: with no zormuf2.dat in the working folder the run fails as it
# always has; --help names the moved shipped file, and the run with it works.
status=0
"$prefix/$bindir/ionhop" "$circuit" out.txt 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "ionhop without a coefficient file: status $status"
printf '\n\nUnable to open/read '"'"'zormuf2.dat'"'"'\n\n' | cmp -s - err.txt ||
  fail "ionhop without a coefficient file: $(cat err.txt)"
"$prefix/$bindir/ionhop" --help | grep -qF "from a folder without zormuf2.dat): $shipped" ||
  fail "ionhop --help does not name $shipped"
"$prefix/$bindir/ionhop" --coefficients "$shipped" "$circuit" out.txt ||
  fail "ionhop with the shipped file"
grep -q "Circuit : London" out.txt || fail "ionhop wrote no report"
rm -f out.txt err.txt

# ionhop-plot: runs the ionhop installed beside it on the shipped file. It is a
# Python program that loads the installed module, so it needs the module and
# takes the interpreter's environment.
if [ -e "$prefix/$bindir/ionhop-plot" ] && [ -n "$site" ]; then
  env "${pythonEnvironment[@]}" MPLCONFIGDIR="$work/matplotlib" \
    "$prefix/$bindir/ionhop-plot" report "$circuit" chart.png ||
    fail "ionhop-plot report"
  [ -s chart.png ] || fail "ionhop-plot wrote no picture"
  rm -rf chart.png "$work/matplotlib"
fi

# ionhop-server: the shipped file and the page of the moved prefix.
if [ -e "$prefix/$bindir/ionhop-server" ]; then
  "$prefix/$bindir/ionhop-server" --listen 127.0.0.1:0 >server.out 2>server.err &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do grep -q listening server.out 2>/dev/null && break; sleep 0.1; done
  url=$(sed -n 's/^ionhop-server listening on \(http:[^ ]*\)$/\1/p' server.out)
  [ -n "$url" ] || fail "ionhop-server did not start: $(cat server.err)"
  grep -qF "$prefix/$datadir/ionhop/web" server.err || fail "ionhop-server page: $(cat server.err)"
  "$python" - "$url" "$prefix/$datadir/ionhop/web/index.html" <<'PY' || fail "ionhop-server answers"
import sys, urllib.request
url, index = sys.argv[1], sys.argv[2]
with urllib.request.urlopen(url, timeout=30) as answer:
    assert answer.read() == open(index, "rb").read(), "/ is not the installed page"
with urllib.request.urlopen(url + "api/v1/health", timeout=30) as answer:
    assert answer.status == 200
PY
  kill "$server"
  wait "$server" 2>/dev/null || true
  trap - EXIT
  rm -f server.out server.err
fi

# The Python module: load_coefficients() takes the moved shipped file.
if [ -n "$site" ]; then
  file=$(env PYTHONPATH="$prefix/$site" "${pythonEnvironment[@]}" "$python" -c \
         'import ionhop; print(ionhop.load_coefficients().file)')
  [ "$file" = "$shipped" ] || fail "ionhop.load_coefficients() took '$file', not $shipped"
fi

[ -z "$(ls -A .)" ] || fail "the programs left files in the working folder: $(ls -A .)"
# No installed program or library holds a lookup path of the build.
for built in "$source/data" "$source/web" "$build/share"; do
  if grep -rlaF "$built" "$prefix" >/dev/null; then
    fail "installed files name $built: $(grep -rlaF "$built" "$prefix" | head -3)"
  fi
done
rm -rf "$work"
echo "1 passed, 0 failed"
