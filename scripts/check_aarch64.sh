#!/usr/bin/env bash
# Compiles every core file (src/, no Qt: not frm*, Pic*, qt_* nor main.cpp) for 64-bit ARM
# with Debian's cross compiler, so that the core keeps building beyond x86: its x86 paths
# (vector intrinsics, target attributes) must stay behind their guards. A full compile,
# not a syntax check: target attributes are refused only when code is generated.
#
# Optimised and with fusion allowed, as the x86 test core_has_no_fused_multiply_add builds
# its probe: every ARM processor has fused multiply-adds, so each core file must forbid them
# by itself (#pragma GCC optimize("fp-contract=off") after its includes), whatever flags a
# build gives it. Each object's machine code is then read for them; a file that holds one
# is named with the instruction and its function. In parallel; the objects are thrown away.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh arm
compiler=aarch64-linux-gnu-g++
objdump=aarch64-linux-gnu-objdump
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export compiler objdump out
# The build's own warnings and language; -Wno-restrict as the top CMakeLists.txt gives GCC 12.
# -ffp-contract=fast is GCC's default for C++ already; it is said so that no default hides a
# missing guard.
compile() {
  local object
  object="$out/$(echo "$1" | tr / _).o"
  "$compiler" -std=c++20 -O2 -Wall -Wextra -Wno-restrict -Werror -ffp-contract=fast -Isrc -c "$1" -o "$object" ||
    return 1
  "$objdump" -d -C --no-show-raw-insn "$object" >"$object.s" || return 1
  # Scalar, vector (NEON) and SVE fused multiply-adds, each a whole mnemonic (the field after
  # the address), with the function that holds it: the first few of a file, then their count.
  awk -F '\t' -v name="$1 (${object##*/})" '
    /^[0-9a-f]+ <.*>:$/ { where = substr($0, index($0, "<"), length($0) - index($0, "<")) }
    NF >= 2 && $2 ~ /^ *(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls|fmad|fmsb|fnmad|fnmsb|fnmla|fnmls) *$/ {
      mnemonic = $2
      gsub(/ /, "", mnemonic)
      if (++found <= 5) print name ": " mnemonic " in " where
    }
    END { if (found > 5) print name ": " found " fused multiply-adds in all" }' "$object.s" >"$object.fused"
  [ ! -s "$object.fused" ]
}
export -f compile
find src -name '*.cpp' ! -name 'frm*' ! -name 'Pic*' ! -name 'qt_*' ! -name main.cpp | sort >"$out/files"
count=$(wc -l <"$out/files")
# Every file is compiled and read even when one fails, so that all faults show at once.
failed=0
xargs -P "$(nproc)" -I{} bash -c 'compile "$@"' _ {} <"$out/files" || failed=1
if [ "$failed" -eq 0 ]; then
  echo "check_aarch64: all $count core files build for aarch64 at -O2, without a fused multiply-add"
  exit 0
fi
if cat "$out"/*.fused 2>/dev/null | grep -q .; then
  cat "$out"/*.fused >&2
  echo "check_aarch64: fused multiply-adds: the file that holds them needs" \
    "#pragma GCC optimize(\"fp-contract=off\") after its includes" >&2
fi
built=$(find "$out" -name '*.o' | wc -l)
if [ "$built" -lt "$count" ]; then
  echo "check_aarch64: $((count - built)) of $count core files do not build for aarch64" >&2
fi
exit 1
