#!/usr/bin/env bash
# Compiles every core file (src/, no Qt: not frm*, Pic*, qt_* nor main.cpp) for 64-bit ARM
# with Debian's cross compiler, so that the core keeps building beyond x86: its x86 paths
# (vector intrinsics, target attributes) must stay behind their guards. A full compile,
# not a syntax check: target attributes are refused only when code is generated. Without
# optimisation and in parallel, so that it takes seconds; the objects are thrown away.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh arm
compiler=aarch64-linux-gnu-g++
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export compiler out
# The build's own warnings and language; -Wno-restrict as the top CMakeLists.txt gives GCC 12.
compile() {
  local object
  object="$out/$(echo "$1" | tr / _).o"
  "$compiler" -std=c++20 -O0 -Wall -Wextra -Wno-restrict -Werror -ffp-contract=off -Isrc -c "$1" -o "$object"
}
export -f compile
find src -name '*.cpp' ! -name 'frm*' ! -name 'Pic*' ! -name 'qt_*' ! -name main.cpp | sort >"$out/files"
count=$(wc -l <"$out/files")
if ! xargs -P "$(nproc)" -I{} bash -c 'compile "$@"' _ {} <"$out/files"; then
  echo "check_aarch64: the core does not build for aarch64" >&2
  exit 1
fi
echo "check_aarch64: all $count core files build for aarch64"
