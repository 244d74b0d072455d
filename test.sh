#!/usr/bin/env bash
# Installs what the tests need, builds everything (Debug, AddressSanitizer + UBSan) and runs
# the whole test suite. Tests that draw use the X server started here (Xvfb, Mesa's
# software OpenGL); sound runs on a device-less backend. Ends with the time each step took.
set -euo pipefail
cd "$(dirname "$0")"

# CPU seconds (user + system) of the children this script has waited for, from its own stat.
children_cpu() {
  local fields
  read -ra fields < /proc/$$/stat
  # cutime and cstime, in clock ticks, counted after the ")" that ends the command name.
  local i
  for i in "${!fields[@]}"; do [[ ${fields[$i]} == *")" ]] && break; done
  echo $(( (fields[i + 14] + fields[i + 15]) / $(getconf CLK_TCK) ))
}
step_times=()
timed() {
  local name=$1 start=$SECONDS cpu_start
  cpu_start=$(children_cpu)
  shift
  local status=0
  "$@" || status=$?
  step_times+=("$name $((SECONDS - start)) s wall, $(( $(children_cpu) - cpu_start )) s CPU")
  return $status
}
xvfb_pid=""
finish() {
  local status=$?
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  local failed=build/test/Testing/Temporary/LastTestsFailed.log
  if [ "$status" -ne 0 ] && [ -s "$failed" ]; then
    echo "---- failed tests (their output is above and in $PWD/build/test/Testing/Temporary/LastTest.log):"
    cut -d: -f2- "$failed"
    # A suite runs as one test: name its cases that failed, and the one it was in when it died.
    echo "---- failed cases:"
    awk '/^\[ RUN      \] / { running = $4 }
         /^\[       OK \] |^\[  SKIPPED \] / { running = "" }
         /^\[  FAILED  \] [^ ]+ \([0-9]+ ms\)$/ { print $4; running = "" }
         /^<end of output>$/ { if (running != "") print running " (ended before it finished)"; running = "" }' \
      build/test/Testing/Temporary/LastTest.log | sort -u
  fi
  echo "---- steps: ${step_times[*]/%/;}"
  echo "---- CPU time (user, system) of this script, then of its children:"
  times
  exit $status
}
trap finish EXIT

timed deps scripts/install-deps.sh
# Line tables only (-g1): sanitizer reports keep file and line, and the build is a fifth faster.
# Clang compiles the sanitized build in about half the CPU time GCC takes, with the same checks.
timed configure cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDROVASK_SANITIZE=ON -DDROVASK_BENCH=ON >/dev/null
timed build cmake --build build/test

if command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
fi
export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null
# The leak checker does not follow __tls_get_addr: the GL driver's dynamic thread-local blocks
# gave it ranges it could not read, and its scan crashed after tests had passed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}"

rm -f build/test/Testing/Temporary/LastTestsFailed.log
timed tests ctest --test-dir build/test --output-on-failure -j "$(nproc)"
