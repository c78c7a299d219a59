#!/usr/bin/env bash
# Builds the plug-in in Release, installs the bundle into ~/.vst3, the factory presets
# into the system-wide presets folder and the user manual where the editor's help menu opens it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh

build_dir=build
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target NorvessaOndrel_VST3 ondrel_manual --parallel "$(nproc)"

bundle="$build_dir/NorvessaOndrel_artefacts/Release/VST3/Norvessa Ondrel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Norvessa Ondrel.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Norvessa Ondrel.vst3"

presets_dir="/opt/Audio/Presets/Norvessa/Norvessa Ondrel/Factory"
if compgen -G "presets/Factory/*.norvessa" > /dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" mkdir -p "$presets_dir"
    "${sudo_cmd[@]}" cp presets/Factory/*.norvessa "$presets_dir/"
    echo "Installed factory presets into $presets_dir"
fi

# JUCE's global applications folder on Linux is /usr; the help menu opens the manual there.
manual_file="/usr/Norvessa/Norvessa Ondrel/Norvessa Ondrel Manual.pdf"
manual_sudo=()
[ "$(id -u)" -ne 0 ] && manual_sudo=(sudo)
"${manual_sudo[@]}" mkdir -p "$(dirname "$manual_file")"
"${manual_sudo[@]}" cp "$build_dir/docs/Norvessa Ondrel Manual.pdf" "$manual_file"
echo "Installed the manual as $manual_file"
