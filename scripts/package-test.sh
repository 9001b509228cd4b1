#!/usr/bin/env bash
# Installs a build (default: build) into a temporary prefix and builds and runs the host
# application of tests/consumer against the installed package, without setting a C++
# standard of its own. Then makes the README's plain build: a configure without options
# must give Release and leave warnings as warnings (a consumer's compiler may warn where ours
# does not); that configure, with warnings made errors, is built and its tests run, so the
# optimised build the README shows is built and tested free of warnings.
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
echo "package-test: installed package builds and runs a host application"

plain=$tmp/plain
cmake -S . -B "$plain" >/dev/null
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$plain/CMakeCache.txt"; then
  echo "package-test: a plain configure does not build Release" >&2
  exit 1
fi
if ! grep -q '^PLINTH_WARNINGS_AS_ERRORS:BOOL=OFF$' "$plain/CMakeCache.txt"; then
  echo "package-test: a plain configure makes warnings errors" >&2
  exit 1
fi
cmake -S . -B "$plain" -DPLINTH_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$plain" -j"$(nproc)" >/dev/null
if ! ctest --test-dir "$plain" -j"$(nproc)" --output-on-failure >"$tmp/ctest.log"; then
  cat "$tmp/ctest.log"
  echo "package-test: the plain configure fails its tests" >&2
  exit 1
fi
echo "package-test: the plain configure builds Release without warnings and passes its tests"
