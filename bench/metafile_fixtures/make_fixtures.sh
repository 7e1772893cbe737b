#!/usr/bin/env bash
# Converts drawing.svg (rectangles, an ellipse, a polyline, a Bezier curve and
# a polygon, no text) to EMF and WMF with LibreOffice, for the metafile
# benchmark. The outputs are committed; rerun only to refresh them.
set -euo pipefail
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for format in emf wmf; do
  soffice -env:UserInstallation=file://"$profile" --headless --convert-to "$format" --outdir . drawing.svg >/dev/null
done
ls -l drawing.emf drawing.wmf
