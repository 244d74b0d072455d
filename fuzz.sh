#!/usr/bin/env bash
# Builds every fuzzing harness (clang, libFuzzer, AddressSanitizer + UBSan) and runs each for
# the given number of seconds (default 60), two at a time. Seeds come from the project's own
# content and test fixtures; a crashing, leaking or hanging input is kept under
# build/fuzz/findings/<format>/ and the harness's log beside it. Move a kept input into
# fuzz/regressions/<format>/ once its cause is mended, so the test suite replays it.
#   ./fuzz.sh [seconds] [format...]
set -euo pipefail
cd "$(dirname "$0")"

seconds=${1:-60}
shift || true
jobs=${DROVASK_FUZZ_JOBS:-2}
root=$PWD
build=$root/build/fuzz

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only" \
  -DDROVASK_FUZZ=ON -DDROVASK_SANITIZE=ON -DDROVASK_TESTS=OFF -DDROVASK_UNITY=ON \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
cmake --build "$build" --target fuzzers game_data -j "$jobs"

formats=("$@")
if [ ${#formats[@]} -eq 0 ]; then
  formats=($(sed -n '/^set(DROVASK_FUZZ_FORMATS/,/)/p' fuzz/CMakeLists.txt | tr -d '()' | tr ' ' '\n' |
             grep -v -e '^set$' -e '^DROVASK_FUZZ_FORMATS$' -e '^$'))
fi

# Seeds: copies of the project's own files of each format (kept small: no file over 64 KB).
seed() {
  local format=$1
  shift
  local dir=$build/seeds/$format
  mkdir -p "$dir"
  for f in "$@"; do
    [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 65536 ] && cp "$f" "$dir/$(echo "$f" | tr '/ ' '__')"
  done
  return 0
}
# A seed of the sound harness starts with the byte that picks the file name it is served under.
sound_seed() {
  local pick=$1 f=$2
  mkdir -p "$build/seeds/sound"
  [ "$(stat -c %s "$f")" -le 65536 ] && { printf "\\x$pick"; cat "$f"; } >"$build/seeds/sound/$(echo "$f" | tr '/ ' '__')"
  return 0
}
prepare_seeds() {
  rm -rf "$build/seeds"
  mapfile -t ini_files < <(find content tests -name '*.ini')
  mapfile -t image_inis < <(grep -l -i '^\s*\[image\]' "${ini_files[@]}" 2>/dev/null || true)
  seed ini "${ini_files[@]}"
  seed image_ini "${image_inis[@]}"
  seed text "${ini_files[@]:0:8}" content/Bin/Config/Credits.txt $(find content/Bin/Config/Localization -type f | head -4)
  seed png $(find content tests -name '*.png' -size -16k | head -24)
  seed map $(find content tests -name '*.map')
  seed script_source $(find content tests fuzz/seeds -name '*.mc')
  seed pak $(find tests -name '*.pak') $(find fuzz/seeds/pak -type f 2>/dev/null)
  for f in $(find content/Bin/Audio -name '*.wav' -size -32k | head -8); do sound_seed 00 "$f"; done
  for f in $(find content -name '*.it'); do sound_seed 02 "$f"; done
  for f in $(find fuzz/seeds/sound -type f 2>/dev/null); do cp "$f" "$build/seeds/sound/"; done
  # Compiled scripts, master frames and banks, written by the project's own writers.
  "$build/fuzz/fuzz_make_seeds" "$build/seeds"
  # An object record of the harness's own class, every field zero.
  mkdir -p "$build/seeds/object_record"
  { printf '\x13TFuzzRecordAllKinds'; head -c 64 /dev/zero; } >"$build/seeds/object_record/all_kinds"
  # Inputs that once failed are good starting points too.
  for format in "${formats[@]}"; do
    seed "$format" $(find "fuzz/regressions/$format" -type f ! -name .gitkeep 2>/dev/null)
  done
}
prepare_seeds

run_one() {
  local format=$1
  local corpus=$build/corpus/$format findings=$build/findings/$format work=$build/work/$format
  mkdir -p "$corpus" "$findings" "$work"
  # Each harness works in a folder of its own: paths an input names resolve there.
  (cd "$work" && "$build/fuzz/fuzz_$format" "$corpus" "$build/seeds/$format" \
      -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"$findings/fuzz.log" 2>&1) || true
  local executions coverage crashes
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$findings/fuzz.log" | grep -o '[0-9]*$' || echo "?")
  coverage=$(grep -o 'cov: [0-9]*' "$findings/fuzz.log" | tail -1 | grep -o '[0-9]*' || echo "?")
  crashes=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf '%-16s executions %-12s coverage %-8s findings %s\n' "$format" "$executions" "$coverage" "$crashes"
}
export -f run_one
export build seconds
printf '%s\n' "${formats[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
