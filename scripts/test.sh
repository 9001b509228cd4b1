#!/usr/bin/env bash
# Sets up, then makes the README's plain build (Release, -O3) with warnings as errors, runs
# every test, and builds a host application against the installed package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/package-test.sh build-plain
