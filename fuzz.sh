#!/usr/bin/env bash
# Builds every fuzzing harness (clang, libFuzzer, AddressSanitizer + UBSan) and runs each for
# the given number of seconds (default 60), two at a time (DROVASK_FUZZ_JOBS). Seeds come from
# the project's own content and test fixtures. An input that crashes, leaks, runs over a
# second or claims too much memory is kept under build/fuzz/findings/<format>/ beside the
# harness's log, and fuzzing goes on past it. Move a kept input into fuzz/regressions/<format>/
# once its cause is mended, so the test suite replays it. The corpus grows across runs in
# build/fuzz/corpus/<format>/.
#   ./fuzz.sh [seconds] [format[:seconds]...]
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
  # The list in fuzz/CMakeLists.txt: the words after "set(DROVASK_FUZZ_FORMATS" up to ")".
  formats=($(sed -n '/^set(DROVASK_FUZZ_FORMATS/,/)/p' fuzz/CMakeLists.txt | sed 's/set(DROVASK_FUZZ_FORMATS//; s/)//'))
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
# picked_seed FORMAT PICK FILE: a seed of a harness whose first byte picks how the rest is
# read (the sound harness's file name, the game-map harness's side), then the file.
picked_seed() {
  local format=$1 pick=$2 f=$3
  mkdir -p "$build/seeds/$format"
  [ "$(stat -c %s "$f")" -le 65536 ] && { printf "\\x$pick"; cat "$f"; } >"$build/seeds/$format/$pick$(echo "$f" | tr '/ ' '__')"
  return 0
}
# found FORMAT FIND-ARGS...: seeds the format with the files find lists (names may hold blanks).
found() {
  local format=$1
  shift
  local files
  mapfile -t files < <(find "$@" 2>/dev/null | head -32)
  seed "$format" "${files[@]}"
}
prepare_seeds() {
  rm -rf "$build/seeds"
  local image_inis sounds
  found ini content tests -name '*.ini'
  mapfile -t image_inis < <(grep -rli --include='*.ini' '^\s*\[image\]' content tests)
  seed image_ini "${image_inis[@]}"
  found text content/Bin/Config tests/engine/data/ini -type f -size -16k
  found png content tests -name '*.png' -size -16k
  found map content tests -name '*.map'
  found script_source content tests -name '*.mc'
  found pak tests -name '*.pak'
  found geoip tests/net/data/geoip content/Bin/Config/GeoIP -name '*.dat'
  mapfile -t sounds < <(find content/Bin/Audio -name '*.wav' -size -32k | head -8)
  for f in "${sounds[@]}"; do picked_seed sound 00 "$f"; done
  mapfile -t sounds < <(find content -name '*.it')
  for f in "${sounds[@]}"; do picked_seed sound 02 "$f"; done
  for f in content/Bin/Maps/*.map; do picked_seed game_map 00 "$f"; picked_seed game_map 01 "$f"; done
  # Compiled scripts, master frames, banks, archives and sounds the project's writers make.
  "$build/fuzz/fuzz_make_seeds" "$build/seeds"
  # An object record of the harness's own class, every field zero.
  mkdir -p "$build/seeds/object_record"
  { printf '\x13TFuzzRecordAllKinds'; head -c 64 /dev/zero; } >"$build/seeds/object_record/all_kinds"
  # Inputs that once failed are good starting points too.
  for format in "${formats[@]%%:*}"; do
    found "$format" "fuzz/regressions/$format" -type f ! -name .gitkeep
  done
}
prepare_seeds

artifacts() { find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l; }

run_one() {
  local format=${1%%:*} seconds=$seconds
  [[ $1 == *:* ]] && seconds=${1#*:}
  local corpus=$build/corpus/$format findings=$build/findings/$format work=$build/work/$format
  mkdir -p "$corpus" "$findings" "$work"
  local before
  before=$(artifacts "$findings")
  local started=$SECONDS
  # Words the reader looks for, from the class registry (fuzz_make_seeds).
  local dictionary=()
  case $format in
    ini | image_ini) dictionary=(-dict="$build/seeds/ini.dict") ;;
    map | game_map | object_record | network_entity) dictionary=(-dict="$build/seeds/classes.dict") ;;
  esac
  # Each harness works in a folder of its own: paths an input names resolve there.
  (cd "$work" && "$build/fuzz/fuzz_$format" "$corpus" "$build/seeds/$format" \
      -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 \
      -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 "${dictionary[@]}" \
      -artifact_prefix="$findings/" >"$findings/fuzz.log" 2>&1) || true
  # The fork mode's progress lines: "#<executions>: cov: <edges> ...".
  local executions initial final
  executions=$(grep -o '^#[0-9]*: cov' "$findings/fuzz.log" | tail -1 | grep -o '[0-9]*' || echo "?")
  initial=$(grep -m1 -o '^#[0-9]*: cov: [0-9]*' "$findings/fuzz.log" | grep -o '[0-9]*$' || echo "?")
  final=$(grep -o '^#[0-9]*: cov: [0-9]*' "$findings/fuzz.log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  printf '%-16s %6s s  executions %-11s coverage %s -> %-7s findings %s\n' "$format" "$((SECONDS - started))" \
    "$executions" "$initial" "$final" "$(($(artifacts "$findings") - before))"
}
export -f run_one artifacts
export build seconds
printf '%s\n' "${formats[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
