#!/usr/bin/env bash
# Builds the plug-in in Release, installs the bundle into ~/.vst3, the factory presets into the
# system-wide presets folder with the shared folder for the users' own presets beside them, and
# the user manual where the editor's help menu opens it (tools/install-files.sh), and xdg-utils,
# whose xdg-open opens it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The editor's "Open manual" hands the manual to xdg-open, from xdg-utils.
tools/deps.sh xdg-utils

build_dir=build
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target NorvessaOndrel_VST3 ondrel_manual --parallel "$(nproc)"

tools/install-files.sh "$build_dir"
