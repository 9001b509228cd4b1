#!/bin/sh
# Renders every golden SVG sheet to PNG with rsvg-convert; any error or warning fails. Exits 77 (skipped)
# when rsvg-convert is not installed.
set -u
golden="$1"
out="$2"
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "rsvg-convert is not installed (Debian package librsvg2-bin): the golden sheets were not rendered to PNG"
  exit 77
fi
mkdir -p "$out"
status=0
count=0
for svg in "$golden"/*.svg; do
  [ -e "$svg" ] || continue
  png="$out/$(basename "$svg" .svg).png"
  # A warning counts as an error: the sheet must convert cleanly.
  if messages=$(rsvg-convert -b white -o "$png" "$svg" 2>&1) && [ -z "$messages" ] && [ -s "$png" ]; then
    count=$((count + 1))
  else
    echo "rsvg-convert failed on $svg: $messages"
    status=1
  fi
done
if [ "$count" -eq 0 ] && [ "$status" -eq 0 ]; then
  echo "no golden SVG sheets in $golden"
  status=1
fi
echo "$count golden sheets rendered to PNG in $out"
exit $status
