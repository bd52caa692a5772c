#!/usr/bin/env bash
# Installs what is needed, builds (also with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

# The include structure first: an include that runs up the layers fails at once.
scripts/check_layers.sh
# The core builds for 64-bit ARM too (its x86 paths behind their guards).
scripts/check_aarch64.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARDELO_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
# Qt and fontconfig keep caches for the life of the process; leaks are not what this run looks for.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 1200

# Every reader and text parser under libFuzzer for a few seconds each (clang build).
scripts/fuzz.sh 4
