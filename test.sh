#!/usr/bin/env bash
# Installs what the tests need, builds everything (Debug, AddressSanitizer + UBSan) and runs
# the whole test suite. Tests that draw use the X server started here (Xvfb, Mesa's
# software OpenGL); sound runs on a device-less backend.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# Line tables only (-g1): sanitizer reports keep file and line, and the build is a fifth faster.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DDROVASK_SANITIZE=ON \
  -DDROVASK_BENCH=ON >/dev/null
cmake --build build/test

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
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
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

ctest --test-dir build/test --output-on-failure -j "$(nproc)"
