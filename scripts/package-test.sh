#!/usr/bin/env bash
# The README's plain build, built, tested and installed as a host application uses it:
#   scripts/package-test.sh [BUILD_DIR]     (default: build-plain)
# A configure without options must give Release and leave warnings as warnings (a consumer's
# compiler may warn where ours does not). The build folder is that plain configure with
# warnings made errors, so the optimised build the README shows is built free of warnings;
# its tests run, it is installed into a temporary prefix, and the host applications of
# tests/consumer and examples/first-drawing are built and run against the installed package,
# without setting a C++ standard of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-plain}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake -S . -B "$tmp/defaults" -DPLINTH_BUILD_TESTS=OFF -DPLINTH_BUILD_BENCH=OFF \
  -DPLINTH_BUILD_EXAMPLES=OFF >/dev/null
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$tmp/defaults/CMakeCache.txt"; then
  echo "package-test: a plain configure does not build Release" >&2
  exit 1
fi
if ! grep -q '^PLINTH_WARNINGS_AS_ERRORS:BOOL=OFF$' "$tmp/defaults/CMakeCache.txt"; then
  echo "package-test: a plain configure makes warnings errors" >&2
  exit 1
fi

cmake -S . -B "$build" -DPLINTH_WARNINGS_AS_ERRORS=ON >/dev/null
if grep -q '^CMAKE_CXX_FLAGS_RELEASE:STRING=-O2' "$build/CMakeCache.txt"; then
  echo "package-test: $build was configured by scripts/build.sh; give another folder" >&2
  exit 2
fi
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
cmake -S tests/consumer -B "$tmp/consumer" -DCMAKE_PREFIX_PATH="$tmp/prefix" >/dev/null
cmake --build "$tmp/consumer" -j"$(nproc)" >/dev/null
mkdir -p "$tmp/run"
"$tmp/consumer/consumer" "$tmp/run"
# The README's first program, built and run against the same install.
cmake -S examples/first-drawing -B "$tmp/first" -DCMAKE_PREFIX_PATH="$tmp/prefix" >/dev/null
cmake --build "$tmp/first" -j"$(nproc)" >/dev/null
"$tmp/first/first-drawing" "$tmp/run/first.plinth"
"$tmp/prefix/bin/plinth-drawing" --version
echo "package-test: the plain build passes its tests, installs, and builds and runs the host applications"
