#!/usr/bin/env bash
# Puts a built plug-in in place: the bundle into ~/.vst3, the factory presets into the
# system-wide presets folder with the shared folder for the users' own presets beside them, and
# the user manual where the editor's help menu opens it. The system folders and files are root's
# and get their modes set, whatever the umask, so that every user can read them.
# Usage: install-files.sh BUILD_DIR (a Release build that has made the bundle and the manual).
# DESTDIR, when set, goes in front of the system folders, to stage an installation elsewhere.
set -euo pipefail

[ "$#" -eq 1 ] || { echo "usage: install-files.sh BUILD_DIR" >&2; exit 2; }
source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$1"
destdir="${DESTDIR-}"

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

bundle="$build_dir/NorvessaOndrel_artefacts/Release/VST3/Norvessa Ondrel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Norvessa Ondrel.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Norvessa Ondrel.vst3"

# One preset tree for everyone: "Factory" is root's and read-only to users; "User" is shared and
# sticky like /tmp, so every user can save presets and banks there, and only their owner can
# rename or delete them.
presets_root="/opt/Audio/Presets/Norvessa/Norvessa Ondrel"
if compgen -G "$source_root/presets/Factory/*.norvessa" > /dev/null; then
    # Shared parents are only made when missing; our own folders get their modes every time.
    for folder in /opt/Audio /opt/Audio/Presets; do
        [ -d "$destdir$folder" ] || "${sudo_cmd[@]}" install -d -m 0755 -o root -g root "$destdir$folder"
    done
    for folder in /opt/Audio/Presets/Norvessa "$presets_root" "$presets_root/Factory"; do
        "${sudo_cmd[@]}" install -d -m 0755 -o root -g root "$destdir$folder"
    done
    "${sudo_cmd[@]}" install -m 0644 -o root -g root "$source_root"/presets/Factory/*.norvessa "$destdir$presets_root/Factory/"
    "${sudo_cmd[@]}" install -d -m 1777 -o root -g root "$destdir$presets_root/User"
    echo "Installed factory presets into $presets_root/Factory"
    echo "User presets are saved into $presets_root/User"
fi

# JUCE's global applications folder on Linux is /usr; the help menu opens the manual there, as
# the user running the DAW, so the folders and the file are everyone's to read like the presets.
manual_file="/usr/Norvessa/Norvessa Ondrel/Norvessa Ondrel Manual.pdf"
for folder in /usr/Norvessa "$(dirname "$manual_file")"; do
    "${sudo_cmd[@]}" install -d -m 0755 -o root -g root "$destdir$folder"
done
"${sudo_cmd[@]}" install -m 0644 -o root -g root "$build_dir/docs/Norvessa Ondrel Manual.pdf" "$destdir$manual_file"
echo "Installed the manual as $manual_file"
