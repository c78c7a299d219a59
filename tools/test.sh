#!/usr/bin/env bash
# Builds everything and runs the whole test suite; the GUI and bundle tests get an X display from Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh

build_dir=build
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)"

xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600
