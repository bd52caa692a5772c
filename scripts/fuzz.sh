#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a few seconds from seeds made of tests/fixtures, data/ and fuzz/seeds.
# A crash, leak, hang, undefined behaviour, huge allocation or over-capacity table fails
# the run; the input that did it is left in <build>/fuzz-artifacts.
#
#   scripts/fuzz.sh [seconds per target] [target ...]   (default 4 s, every target)
# FUZZ_BUILD_DIR chooses the build folder (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh fuzz
seconds=${1:-4}
shift $(($# > 0 ? 1 : 0))
build=${FUZZ_BUILD_DIR:-build-fuzz}

# target, max input length, seeds: suffixes (".wk1"), names ("set.dat") or "all" of the
# files under tests/fixtures and data/, or "project": every fixture folder as one input
# whose files follow "@@.ext" lines (see fuzz/fuzz_support.h). fuzz/seeds/<target> adds
# hand-made inputs.
table="
block_count        4096   .wk1
block_corners      4096   .wk2
block_divisions    8192   project
section_mesh       4096   .wme
initial_temps      4096   .ini
element_lifts      4096   .lf1
lift_parameters    4096   .lf2
heat_flags         4096   .wk6
thermal_materials  4096   .mat
heat_transfer      4096   .wk7
ambient_temps      4096   .wk8
deck_write         8192   project
deck_read          8192   project
temp_rise          4096   project
composite_check    4096   project
heat_stages        8192   .dat
heat_run           8192   project
max_temps          4096   .mtp
hydration_set      1024   set.dat
restraint_charts   40000  rnrm.dat
composition        1024   .a01 .set
worksheet          4096   all
free_format        4096   all
val                256    -
comma_record       256    -
format_field       256    -
dates              256    -
commit_journal     4096   -
stream_free_format 16384  all
picture_mesh       8192   .dat .cm .sdt
thermal_picture    32768  project
step_calendar      8192   project
end_date           256    .wk9
stored_ambient     4096   .wk8
edge_lift_dates    4096   .wk4
step_table         8192   .stp
region_mesh        8192   .cm
region_export      16384  -
cp_dataset         8192   project
young_correction   4096   .wc1
manual_history     8192   .yng
manual_table       8192   .yng
thermal_data       16384  -
fem_vertical_division   1024 .f03
fem_horizontal_division 1024 .f04
fem_crack_priority      1024 .f05
fem_step_count     4096   .stp
fem_conditions     256    .djk
fem_cross_section  1024   .ek
fem_poisson        1024   .po
fem_young          8192   .em
fem_tensile        8192   .ten
fem_step_ages      8192   .ti
fem_material_load  8192   .stp
fem_crack_mesh     16384  -
fem_mesh_generator 1024   -
history_temperature 32768 .tmp
history_fem        16384  -
history_cp         16384  -
history_surface    16384  -
history_hybrid     16384  -
cp_reader          16384  -
cp_listing         16384  -
cp_run             16384  -
picker_mesh        16384  -
restraint_bars     8192   -
restraint_calc     65536  rnrm.dat
surface_conditions 4096   .s01
hybrid_par         8192   -
fem_run_input      16384  -
region_results     32768  -
fem_results        32768  -
max_stress         4096   -
"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDELO_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j "$(nproc)"

data_files() { find "$root/tests/fixtures" "$root/data" -type f ! -name '*.md' | sort; }

# Fills folder $1 with the seeds of kinds $2...
make_seeds() {
  local dir=$1 kind f ext lower
  shift
  for kind in "$@"; do
    case $kind in
      -) ;;
      project)
        for d in "$root"/tests/fixtures/*/; do
          for f in "$d"*; do
            ext=".${f##*.}"
            printf '@@%s\r\n' "$ext"
            cat "$f"
          done >"$dir/$(basename "$d").bundle"
        done
        ;;
      *)
        while IFS= read -r f; do
          lower=$(basename "$f" | tr '[:upper:]' '[:lower:]')
          if [ "$kind" = all ] || [ "$lower" = "$kind" ] || [[ $kind == .* && $lower == *"$kind" ]]; then
            cp "$f" "$dir/"
          fi
        done < <(data_files)
        ;;
    esac
  done
}

wanted=" $* "
passed=0
failed=0
start=$SECONDS
while read -r name maxlen kinds; do
  [ -n "$name" ] || continue
  [ $# -eq 0 ] || [[ $wanted == *" $name "* ]] || continue
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts/$name"
  log="$build/fuzz-logs/$name.log"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  # shellcheck disable=SC2086
  make_seeds "$corpus" $kinds
  [ -d "fuzz/seeds/$name" ] && cp fuzz/seeds/"$name"/* "$corpus/"
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -max_len="$maxlen" -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$name: ok, ${runs:-?} inputs"
    passed=$((passed + 1))
  else
    echo "fuzz_$name: FAILED (input in $artifacts, log $log)"
    grep -m 12 -E "ERROR|SUMMARY|runtime error|capacity exceeded|#[0-9]+ 0x.* in (model|heat|editors|app|platform)::" "$log" || tail -20 "$log"
    failed=$((failed + 1))
  fi
done <<<"$table"
echo "fuzz run took $((SECONDS - start)) s"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
