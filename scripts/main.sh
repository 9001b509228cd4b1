#!/usr/bin/env bash
# Sets up, builds, makes the sample drawing and shows it as a person reads it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
tool=build/bin/plinth-drawing
$tool new sample.plinth --force
$tool info sample.plinth
$tool list sample.plinth
$tool layers sample.plinth
$tool markers sample.plinth
$tool check sample.plinth
