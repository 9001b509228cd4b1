#!/usr/bin/env bash
# Installs what the build needs on a Debian machine (as root, through apt-get) when missing.
set -euo pipefail
packages=(g++ cmake make libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libpolyclipping-dev
  libxml2-dev libxml2-utils libzip-dev librsvg2-bin pkg-config libfcl-dev clang libclang-rt-14-dev qt6-base-dev
  xvfb xauth xdotool
  libcairo2-dev libpango1.0-dev libfontconfig-dev zlib1g-dev fonts-ipafont-gothic fonts-urw-base35 fonts-dejavu-core
  poppler-utils qpdf
  libifcplusplus-dev libboost-dev libeigen3-dev python3-ezdxf
  libpq-dev postgresql
  nodejs)  # Node.js with npm: the independent IFC, BCF and DXF readers of the tests (npm ci)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: need root to install ${missing[*]} (run as root or install them first)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
# The second DXF reader the tests read our sheets with (dxf-parser, from the committed lockfile).
dxfparser="$(dirname "$0")/../tests/dxf/dxfparser"
if command -v npm >/dev/null 2>&1 && [ ! -d "$dxfparser/node_modules" ]; then
  (cd "$dxfparser" && npm ci --no-audit --no-fund --silent) ||
    echo "setup: npm ci in tests/dxf/dxfparser failed; the dxf-parser check will be skipped" >&2
fi
# The independent IFC reader the tests compare ours with (web-ifc, from the committed lockfile).
webifc="$(dirname "$0")/../tests/ifc/webifc"
if command -v npm >/dev/null 2>&1 && [ ! -d "$webifc/node_modules" ]; then
  (cd "$webifc" && npm ci --no-audit --no-fund --silent) ||
    echo "setup: npm ci in tests/ifc/webifc failed; the IFC cross-check will be skipped" >&2
fi
