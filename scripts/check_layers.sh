#!/usr/bin/env bash
# Checks the include structure of src/: an include never runs from a lower layer to a
# higher one, in the order of the layer column of the README's layout table. Every folder
# of src/ must have its row in that table.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A layer
while IFS= read -r row; do
  n=$(sed -E 's/^\| *([0-9]+) *\|.*/\1/' <<<"$row")
  folder=$(sed -E 's/^\| *[0-9]+ *\| *`src\/([a-z_]+)\/`.*/\1/' <<<"$row")
  layer[$folder]=$n
done < <(grep -E '^\| *[0-9]+ *\| *`src/[a-z_]+/` *\|' README.md)

if [ "${#layer[@]}" -eq 0 ]; then
  echo "check_layers: the README's layout table gives no layers" >&2
  exit 1
fi

failed=0

for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${layer[$folder]:-}" ]; then
    echo "check_layers: src/$folder/ has no layer in the README's layout table" >&2
    failed=1
  fi
done

while IFS= read -r file; do
  folder=$(cut -d/ -f2 <<<"$file")
  own=${layer[$folder]:-}
  while IFS= read -r target; do
    [ -n "$target" ] || continue
    to=$(cut -d/ -f1 <<<"$target")
    theirs=${layer[$to]:-}
    if [ -z "$theirs" ]; then
      echo "check_layers: $file includes \"$target\", a folder with no layer" >&2
      failed=1
    elif [ -n "$own" ] && [ "$theirs" -gt "$own" ]; then
      echo "check_layers: $file (layer $own, $folder) includes \"$target\" (layer $theirs, $to)" >&2
      failed=1
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z_]+\/[^"]+)".*/\1/p' "$file")
done < <(find src -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if [ "$failed" -ne 0 ]; then
  echo "check_layers: the include structure breaks the layers (README, \"How the source is laid out\")" >&2
  exit 1
fi
echo "check_layers: every include of src/ runs down the layers"
