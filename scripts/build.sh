#!/usr/bin/env bash
# Configures and builds into the folder given (default: build), with extra CMake options.
# The default is an optimised build without debug information (cheaper to build), with
# warnings as errors; options given later override it, e.g. -DCMAKE_BUILD_TYPE=RelWithDebInfo
# for a debugger.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DPLINTH_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
