#!/usr/bin/env bash
# Builds the plug-in in Release, installs the bundle into ~/.vst3, the factory presets into the
# system-wide presets folder with the shared folder for the users' own presets beside them, and
# the user manual where the editor's help menu opens it, and xdg-utils, whose xdg-open opens it.
set -euo pipefail
cd "$(dirname "$0")/.."

# The editor's "Open manual" hands the manual to xdg-open, from xdg-utils.
tools/deps.sh xdg-utils

build_dir=build
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target NorvessaOndrel_VST3 ondrel_manual --parallel "$(nproc)"

bundle="$build_dir/NorvessaOndrel_artefacts/Release/VST3/Norvessa Ondrel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Norvessa Ondrel.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Norvessa Ondrel.vst3"

# One preset tree for everyone: "Factory" is root's and read-only to users; "User" is shared and
# sticky like /tmp, so every user can save presets and banks there, and only their owner can
# rename or delete them.
presets_root="/opt/Audio/Presets/Norvessa/Norvessa Ondrel"
if compgen -G "presets/Factory/*.norvessa" > /dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    # Shared parents are only made when missing; our own folders get their modes every time.
    for folder in /opt/Audio /opt/Audio/Presets; do
        [ -d "$folder" ] || "${sudo_cmd[@]}" install -d -m 0755 -o root -g root "$folder"
    done
    for folder in /opt/Audio/Presets/Norvessa "$presets_root" "$presets_root/Factory"; do
        "${sudo_cmd[@]}" install -d -m 0755 -o root -g root "$folder"
    done
    "${sudo_cmd[@]}" install -m 0644 -o root -g root presets/Factory/*.norvessa "$presets_root/Factory/"
    "${sudo_cmd[@]}" install -d -m 1777 -o root -g root "$presets_root/User"
    echo "Installed factory presets into $presets_root/Factory"
    echo "User presets are saved into $presets_root/User"
fi

# JUCE's global applications folder on Linux is /usr; the help menu opens the manual there.
manual_file="/usr/Norvessa/Norvessa Ondrel/Norvessa Ondrel Manual.pdf"
manual_sudo=()
[ "$(id -u)" -ne 0 ] && manual_sudo=(sudo)
"${manual_sudo[@]}" mkdir -p "$(dirname "$manual_file")"
"${manual_sudo[@]}" cp "$build_dir/docs/Norvessa Ondrel Manual.pdf" "$manual_file"
echo "Installed the manual as $manual_file"
