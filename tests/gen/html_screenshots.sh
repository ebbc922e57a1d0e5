#!/usr/bin/env bash
# Screenshots of the HTML report of two examples for docs/images, as a person
# sees them at 1280 px: the staged excavation and the wall that fails.
#   tests/gen/html_screenshots.sh build
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/../.."
browser=${KESTRA_CHROMIUM:-chromium}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in staged_excavation_english ymax_exceeded_si; do
  SOURCE_DATE_EPOCH=1772874303 "$build/kestra" run "examples/$name.dat" -o "$work" --html \
    2>/dev/null || true
  # The network is closed: these flags keep the browser from waiting on it.
  "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --hide-scrollbars --user-data-dir="$work/profile-$name" \
    --screenshot="docs/images/$name.png" --window-size=1280,2000 \
    "file://$work/$name.html" 2>/dev/null
done
