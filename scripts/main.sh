#!/usr/bin/env bash
# Sets up, builds, makes the sample drawing and shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
tool=build/bin/plinth-drawing
$tool new sample.plinth --force
$tool info sample.plinth
$tool dump sample.plinth
