#!/usr/bin/env bash
# Load benchmark of ionhop-server (not a test): point-to-point predictions per
# second and latency percentiles at 1, 16 and 256 connections with wrk, a
# 180 x 360 coverage with 4 frequencies from request to decoded body (the
# compact format streamed in blocks beside the float arrays: the time to the
# first decoded block, to the whole, and the bytes on the wire), the
# server's peak resident memory, and its memory under hostile clients (header
# floods, byte-range bombs). Traffic goes to 127.0.0.1 only; every run
# is bounded in time.
#
#   bash bench/server-bench.sh [BUILD_DIR] [SECONDS_PER_RUN]
#
# Needs wrk (Debian package wrk) and Debian's python3 with NumPy (python3-numpy).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
seconds=${2:-10}
server=$build/src/server/ionhop-server
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)"; exit 1; }
[ -x "$server" ] || { echo "no $server: build first"; exit 1; }

log=$(mktemp)
out=$(mktemp)
"$server" --listen 127.0.0.1:0 >"$out" 2>"$log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log" "$out"' EXIT
for _ in $(seq 100); do
  grep -q listening "$out" && break
  sleep 0.1
done
base=$(sed -n 's/^ionhop-server listening on \(http:[^ ]*\)\/$/\1/p' "$out")
[ -n "$base" ] || { echo "the server did not start"; cat "$log"; exit 1; }

query="month=6&year=2025&ssn=80&txname=London&lat1=51.5&long1=-0.12&rxname=NewYork"
query+="&lat2=40.71&long2=-74.01&power=100&gain=0&percent=50&minangle=3"
query+="&freq01=3.5&freq02=7.1&freq03=14.2&freq04=21.3"

echo "machine: $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for connections in 1 16 256; do
  threads=$(( connections < $(nproc) ? connections : $(nproc) ))
  echo
  echo "== prediction, $connections connections, $threads wrk threads, ${seconds} s"
  wrk --latency -t"$threads" -c"$connections" -d"${seconds}s" --timeout 10s \
    "$base/api/v1/prediction?$query" | sed -n '/Latency Distribution/,$p'
done

echo
echo "== coverage 180 x 360, 4 frequencies: the compact format streamed in blocks beside the"
echo "   float arrays (alternating), from request to decoded body"
/usr/bin/python3 "$here/bench/coverage_stream_client.py" "$base" "$query&nb-lat=180&nb-long=360" 7

echo "server's own time for each (from its log):" $(grep '^GET /api/v1/coverage 200' "$log" | awk '{print $4}')  "ms"

echo
echo "== server peak resident memory: $(grep VmHWM /proc/$pid/status | tr -s ' ')"

requests=$(grep -c ' ms$' "$log" || true)
failed=$(grep ' ms$' "$log" | grep -vc ' 200 ' || true)
echo "== answers other than 200 in the server's log: $failed of $requests requests"

echo
echo "== hostile clients: the server's memory under header floods and byte-range bombs"
/usr/bin/python3 "$here/bench/hostile_load.py" 127.0.0.1 "${base##*:}" "$pid" "$query"
