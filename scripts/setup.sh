#!/usr/bin/env bash
# Installs what the build needs on a Debian machine (as root, through apt-get) when missing.
set -euo pipefail
packages=(g++ cmake make libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libpolyclipping-dev
  libxml2-dev libxml2-utils libzip-dev librsvg2-bin pkg-config libfcl-dev clang libclang-rt-14-dev qt6-base-dev
  xvfb xauth xdotool python3-ezdxf)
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
