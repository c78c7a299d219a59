#!/usr/bin/env bash
# Shows that tools/install-files.sh leaves the factory presets and the manual readable by every
# user whatever root's umask: under umask 077, on a fresh machine and over an earlier
# installation that only root could read, run by root and by a user through sudo. The system
# folders are staged under a temporary folder (DESTDIR), a stand-in build folder holds the bundle
# and the manual, and the user `nobody` then reads them as another user's DAW would.
set -u

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: only root can install files owned by root" >&2
    exit 77
fi

source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
failed=0

fail()
{
    printf '%s\n' "$1" >&2
    failed=1
}

presets_root="/opt/Audio/Presets/Norvessa/Norvessa Ondrel"
manual="/usr/Norvessa/Norvessa Ondrel/Norvessa Ondrel Manual.pdf"
factory_presets=("$source_root"/presets/Factory/*.norvessa)
[ -f "${factory_presets[0]}" ] || { echo "no factory presets in $source_root/presets/Factory" >&2; exit 1; }

# What every user must be able to read: folders 755, files 644, all root's; the users' own
# presets folder is shared and sticky.
expected_modes()
{
    local folder
    for folder in /opt/Audio /opt/Audio/Presets /opt/Audio/Presets/Norvessa "$presets_root" \
                  "$presets_root/Factory" /usr/Norvessa "/usr/Norvessa/Norvessa Ondrel"; do
        printf '755 root:root %s\n' "$folder"
    done
    printf '1777 root:root %s\n' "$presets_root/User"
    for preset in "${factory_presets[@]}"; do
        printf '644 root:root %s\n' "$presets_root/Factory/${preset##*/}"
    done
    printf '644 root:root %s\n' "$manual"
}

# $1 the case's folder: a build folder with a bundle and a manual, a home folder, and a staged
# machine whose /usr and /opt are as Debian has them.
make_machine()
{
    mkdir -p "$1/build/NorvessaOndrel_artefacts/Release/VST3/Norvessa Ondrel.vst3/Contents" "$1/build/docs" \
             "$1/home" "$1/root/usr" "$1/root/opt"
    chmod 755 "$1" "$1/root" "$1/root/usr" "$1/root/opt"
    printf 'bundle\n' > "$1/build/NorvessaOndrel_artefacts/Release/VST3/Norvessa Ondrel.vst3/Contents/x"
    printf '%%PDF-1.4 the manual\n' > "$1/build/docs/Norvessa Ondrel Manual.pdf"
}

# An installation made with root's umask at 077 before the modes were set: folders and the
# manual only root can read.
make_old_installation()
{
    (
        umask 077
        mkdir -p "$1/root/usr/Norvessa/Norvessa Ondrel"
        printf 'an older manual\n' > "$1/root$manual"
    )
}

# $1 the case's folder, $2 the user id that `id -u` reports; a sudo that records and runs.
make_commands()
{
    mkdir -p "$1/bin"
    printf '#!%s\n[ "$*" = "-u" ] && { echo %s; exit 0; }\nexec %q "$@"\n' "$BASH" "$2" "$(command -v id)" > "$1/bin/id"
    printf '#!%s\nprintf "%%s\\n" "$*" >> %q\nexec "$@"\n' "$BASH" "$1/sudo.log" > "$1/bin/sudo"
    chmod +x "$1/bin/id" "$1/bin/sudo"
}

cases=(
    # name | what `id -u` says | what is there before
    "root on a fresh machine|0|nothing"
    "root over an installation only root could read|0|old"
    "a user through sudo|1000|nothing"
    "a user through sudo over an installation only root could read|1000|old"
)

case_number=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name uid before <<< "$entry"
    case_dir="$scratch/case$((++case_number))"
    make_machine "$case_dir"
    [ "$before" = old ] && make_old_installation "$case_dir"
    make_commands "$case_dir" "$uid"

    if ! output="$(umask 077
                   env HOME="$case_dir/home" DESTDIR="$case_dir/root" PATH="$case_dir/bin:$PATH" \
                       "$source_root/tools/install-files.sh" "$case_dir/build" 2>&1)"; then
        fail "$name: the installation failed: $output"
        continue
    fi

    modes="$(expected_modes | while read -r mode owner path; do
                 printf '%s %s\n' "$(stat -c '%a %U:%G' "$case_dir/root$path" 2>&1)" "$path"
             done)"
    [ "$modes" = "$(expected_modes)" ] \
        || fail "$(printf '%s: modes and owners\n%s\nexpected\n%s' "$name" "$modes" "$(expected_modes)")"

    # Another user reads the manual and the factory presets, and lists the factory folder, as the
    # help menu and the preset menu do for them.
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    "${as_nobody[@]}" cmp -s "$case_dir/root$manual" "$case_dir/build/docs/Norvessa Ondrel Manual.pdf" \
        || fail "$name: another user cannot read the manual as built"
    "${as_nobody[@]}" cat "$case_dir/root$presets_root/Factory/${factory_presets[0]##*/}" > /dev/null 2>&1 \
        || fail "$name: another user cannot read a factory preset"
    [ "$("${as_nobody[@]}" ls "$case_dir/root$presets_root/Factory" 2>/dev/null | wc -l)" -eq "${#factory_presets[@]}" ] \
        || fail "$name: another user cannot list the factory presets"

    if [ "$uid" -ne 0 ] && ! grep -q "Manual.pdf" "$case_dir/sudo.log" 2>/dev/null; then
        fail "$name: the manual was not installed through sudo"
    fi
done

exit "$failed"
