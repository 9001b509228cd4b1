#!/usr/bin/env bash
# Sets up, builds and runs every test, then builds a host application against the
# installed package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/package-test.sh build
