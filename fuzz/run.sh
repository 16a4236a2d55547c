#!/usr/bin/env bash
# Builds the fuzz targets with clang++ (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs them side by side.
#
#   fuzz/run.sh [seconds] [target ...]
#
# seconds: run time of each target (default 60); targets: circuit_fuzzer,
# coefficient_fuzzer, coefficient_predict_fuzzer, request_fuzzer (the server's
# request path; default all four). Work files go to build-fuzz/ (or
# $IONHOP_FUZZ_DIR): corpus/<target>/, artifacts/<target>-crash-..., <target>.log.
# A crash input found is kept there; copy it to tests/fixtures/fuzz/<target>/
# so that ctest replays it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(circuit_fuzzer coefficient_fuzzer coefficient_predict_fuzzer request_fuzzer)
work=${IONHOP_FUZZ_DIR:-$root/build-fuzz}
cxx=${IONHOP_FUZZ_CXX:-clang++}
jobs=${IONHOP_FUZZ_BUILD_JOBS:-4}

command -v "$cxx" >/dev/null || { echo "fuzz/run.sh: $cxx not found (apt-get install clang)" >&2; exit 1; }
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz/run.sh: $cxx cannot link libFuzzer (apt-get install libclang-rt-14-dev)" >&2
  exit 1
fi

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -Wall -Wextra -Wpedantic
       -fsanitize=address,undefined -fno-sanitize-recover=all -I"$root/src" -I"$root/include" -I"$here"
       -DIONHOP_VERSION="\"fuzz\"" -DIONHOP_DATA_RELATIVE_DIR="\"share/ionhop\"")
mkdir -p "$work/obj" "$work/artifacts"

# The model, built once for both targets.
objects=()
pids=()
for src in $(cd "$root" && find src -name '*.cpp' ! -path 'src/cli/main.cpp' ! -path 'src/server/*' ! -path 'src/python/*' | sort); do
  obj="$work/obj/$(echo "$src" | tr / _).o"
  objects+=("$obj")
  if [ ! -f "$obj" ] || [ "$root/$src" -nt "$obj" ] || [ -n "$(find "$root/src" -name '*.h' -newer "$obj" | head -1)" ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$root/$src" -o "$obj" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  fi
done
for p in "${pids[@]}"; do wait "$p"; done

# The server's request path (its readers, content codings and JSON writers),
# for request_fuzzer only.
serverFlags=(-I"$root/src/server" -DBOOST_ERROR_CODE_HEADER_ONLY -DBOOST_BEAST_USE_STD_STRING_VIEW)
serverObjects=()
for src in ApiError CircuitRequest ContentCoding Gzip HttpServer SocketStream; do
  obj="$work/obj/server_$src.o"
  serverObjects+=("$obj")
  if [ ! -f "$obj" ] || [ "$root/src/server/$src.cpp" -nt "$obj" ] || [ -n "$(find "$root/src" -name '*.h' -newer "$obj" | head -1)" ]; then
    "$cxx" "${flags[@]}" "${serverFlags[@]}" -fsanitize=fuzzer-no-link -c "$root/src/server/$src.cpp" -o "$obj"
  fi
done

for t in "${targets[@]}"; do
  extra=()
  [ "$t" = request_fuzzer ] && extra=("${serverFlags[@]}" "${serverObjects[@]}" -lz)
  "$cxx" "${flags[@]}" -fsanitize=fuzzer -DIONHOP_FIXTURE_DIR="\"$root/tests/fixtures\"" \
    "$here/$t.cpp" "${objects[@]}" "${extra[@]}" -lcrypto -o "$work/$t"
done

# Seeds: the example circuits and handwritten edge cases; the test
# coefficient file; every input kept as a regression case.
seed() {
  local t=$1 dir=$work/corpus/$1
  mkdir -p "$dir"
  case $t in
    circuit_fuzzer)
      cp "$root"/examples/*.txt "$here"/seeds/circuit/* "$dir"/ ;;
    request_fuzzer)
      cp "$here"/seeds/request/* "$dir"/ ;;
    coefficient_fuzzer|coefficient_predict_fuzzer)
      cp "$root/tests/fixtures/zormuf2-test.dat" "$dir"/
      cp "$root/data/zormuf2.dat" "$dir"/shipped-zormuf2.dat
      cp "$root/data/zormuf2-maps.dat" "$dir"/shipped-zormuf2-maps.dat ;;
  esac
  if [ -d "$root/tests/fixtures/fuzz/$t" ]; then cp "$root/tests/fixtures/fuzz/$t"/* "$dir"/ 2>/dev/null || true; fi
}

pids=()
for t in "${targets[@]}"; do
  seed "$t"
  dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  [ "$t" = coefficient_predict_fuzzer ] && dict=(-dict="$here/coefficient_fuzzer.dict")
  # A coefficient file is 1168 numbers, some 7 kB: its inputs need room for a whole file.
  maxLen=4096
  [ "$t" != circuit_fuzzer ] && [ "$t" != request_fuzzer ] && maxLen=16384
  "$work/$t" "$work/corpus/$t" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$t-" -max_len=$maxLen -timeout=10 -rss_limit_mb=2048 \
    >"$work/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$' || echo '?')
  echo "$t: $result, $runs executions in ${seconds} s, log $work/$t.log"
done
ls "$work/artifacts" 2>/dev/null | sed 's/^/artifact: /' || true
exit $status
