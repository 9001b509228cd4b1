#!/usr/bin/env bash
# Installs a build (default: build) into a temporary prefix and builds and runs the host
# application of tests/consumer against the installed package, without setting a C++
# standard of its own. Also checks that a plain configure builds Release.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
cmake -S tests/consumer -B "$tmp/consumer" -DCMAKE_PREFIX_PATH="$tmp/prefix" >/dev/null
cmake --build "$tmp/consumer" -j"$(nproc)" >/dev/null
mkdir -p "$tmp/run"
"$tmp/consumer/consumer" "$tmp/run"
"$tmp/prefix/bin/plinth-drawing" --version

# A configure without a build type must not make an install full of debug information.
cmake -S . -B "$tmp/plain" -DPLINTH_BUILD_TESTS=OFF -DPLINTH_BUILD_BENCH=OFF >/dev/null
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$tmp/plain/CMakeCache.txt"; then
  echo "package-test: a plain configure does not build Release" >&2
  exit 1
fi
echo "package-test: installed package builds and runs a host application"
