#!/usr/bin/env bash
# Installs the page's npm packages (package-lock.json, with `npm ci`) and copies
# the files the page loads into web/vendor/, so that the page works with no
# internet: scripts, styles, marker images and the Natural Earth map data.
# Does nothing when web/vendor/ was made from the same package-lock.json.
set -euo pipefail
web=$(cd "$(dirname "$0")" && pwd)
vendor="$web/vendor"
stamp="$vendor/.package-lock.sha256"
want=$(sha256sum "$web/package-lock.json" | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
command -v npm >/dev/null || { echo "build-vendor.sh: npm is needed to fetch the page's libraries" >&2; exit 1; }
(cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
modules="$web/node_modules"
rm -rf "$vendor"
mkdir -p "$vendor/leaflet/images" "$vendor/uplot" "$vendor/topojson-client" "$vendor/world-atlas"
cp "$modules/leaflet/dist/leaflet.js" "$modules/leaflet/dist/leaflet.css" "$modules/leaflet/LICENSE" "$vendor/leaflet/"
cp "$modules/leaflet/dist/images/"*.png "$vendor/leaflet/images/"
cp "$modules/uplot/dist/uPlot.iife.min.js" "$modules/uplot/dist/uPlot.min.css" "$modules/uplot/LICENSE" "$vendor/uplot/"
cp "$modules/topojson-client/dist/topojson-client.min.js" "$modules/topojson-client/LICENSE" "$vendor/topojson-client/"
cp "$modules/world-atlas/countries-50m.json" "$modules/world-atlas/LICENSE" "$vendor/world-atlas/"
echo "$want" >"$stamp"
