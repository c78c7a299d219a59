#!/usr/bin/env bash
# Builds everything and runs the whole test suite: in Release, under ASan and UBSan, and in Debug.
# Each test process starts an Xvfb display of its own; xvfb-run gives one to the programs that are
# not tests of ours (the fuzz targets).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh

build_dir=build
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)"

# Everything again, built by clang with ASan and UBSan: the whole suite runs under them, and
# the fuzz targets run a bounded number of inputs each.
fuzz_dir=build-fuzz
cmake -S . -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DONDREL_FUZZ=ON -DONDREL_BUILD_TESTS=ON -DONDREL_BUILD_BENCHMARKS=OFF
cmake --build "$fuzz_dir" --parallel "$(nproc)"

# Everything once more in Debug, where JUCE's assertions are live and logged, so a test can see
# a jassert its code hits.
debug_dir=build-debug
cmake -S . -B "$debug_dir" -DCMAKE_BUILD_TYPE=Debug -DONDREL_BUILD_BENCHMARKS=OFF
cmake --build "$debug_dir" --parallel "$(nproc)"

for dir in "$build_dir" "$fuzz_dir" "$debug_dir"; do
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
        ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600
done
