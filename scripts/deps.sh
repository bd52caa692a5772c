#!/usr/bin/env bash
# Installs the Debian packages the build needs (skipped when they are all present).
#   scripts/deps.sh        the program and its tests (g++, Qt ...)
#   scripts/deps.sh fuzz   also clang and its libFuzzer runtime, for scripts/fuzz.sh
#   scripts/deps.sh arm    also the cross compiler for 64-bit ARM, for scripts/check_aarch64.sh
set -euo pipefail
packages=(qt6-base-dev qt6-translations-l10n cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic liblapack-dev libopenblas-dev libxxhash-dev)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-14 libclang-rt-14-dev)
elif [ "${1:-}" = arm ]; then
  packages+=(g++-aarch64-linux-gnu)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
