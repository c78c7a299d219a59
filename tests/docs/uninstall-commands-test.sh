#!/usr/bin/env bash
# Shows that the uninstall lines printed in README.md and in the manual are the same lines and
# work as printed, pasted into one shell: for root on a machine without sudo, and for a user who
# goes through sudo. They run against a fake installation in a temporary folder (the system
# folders they name are moved under it), with `id` and `sudo` played by stand-ins.
set -u

source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

fail()
{
    printf '%s\n' "$1" >&2
    failed=1
}

# The indented block that follows "To uninstall" in the README.
readme_lines="$(awk '/^To uninstall/ { found = 1; next }
                     found && /^    / { sub (/^    /, ""); print; inside = 1; next }
                     inside { exit }' "$source_root/README.md")"

# The .CMD block that follows "To remove the plug-in" in the manual.
manual_lines="$(awk '/^To remove the plug-in/ { found = 1; next }
                     found && /^\.CMD$/ { inside = 1; next }
                     inside && /^\.CMDE$/ { exit }
                     inside { print }' "$source_root/docs/manual.ms")"

[ -n "$readme_lines" ] || fail "README.md has no uninstall lines after \"To uninstall\""
[ "$readme_lines" = "$manual_lines" ] \
    || fail "$(printf 'README.md and the manual print different uninstall lines\nREADME:\n%s\nmanual:\n%s' "$readme_lines" "$manual_lines")"

# $1 the case's folder, $2 whether another maker's presets share /opt/Audio/Presets.
install_fake()
{
    local fs="$1/fs" home="$1/home"
    mkdir -p "$home/.vst3/Norvessa Ondrel.vst3/Contents" \
             "$fs/opt/Audio/Presets/Norvessa/Norvessa Ondrel/Factory" \
             "$fs/opt/Audio/Presets/Norvessa/Norvessa Ondrel/User/Mine" \
             "$fs/usr/Norvessa/Norvessa Ondrel" \
             "$home/.config/Application Support/Norvessa/Norvessa Ondrel"
    touch "$home/.vst3/Norvessa Ondrel.vst3/Contents/x" \
          "$fs/opt/Audio/Presets/Norvessa/Norvessa Ondrel/Factory/Slow Tide.norvessa" \
          "$fs/opt/Audio/Presets/Norvessa/Norvessa Ondrel/User/Mine/Kept.norvessa" \
          "$fs/usr/Norvessa/Norvessa Ondrel/Norvessa Ondrel Manual.pdf" \
          "$home/.config/Application Support/Norvessa/Norvessa Ondrel/plugin.settings" \
          "$home/.config/Application Support/Norvessa/Norvessa Ondrel/presets.cache"
    chmod 1777 "$fs/opt/Audio/Presets/Norvessa/Norvessa Ondrel/User"

    if [ "$2" = shared ]; then
        mkdir -p "$fs/opt/Audio/Presets/Other"
        touch "$fs/opt/Audio/Presets/Other/Theirs.preset"
    fi
}

# $1 the case's folder, $2 the user id that `id -u` reports, $3 whether sudo exists.
make_commands()
{
    local bin="$1/bin"
    mkdir -p "$bin"
    for tool in rm rmdir cat; do
        ln -s "$(command -v "$tool")" "$bin/$tool"
    done

    printf '#!%s\n[ "$*" = "-u" ] && { echo %s; exit 0; }\nexec %q "$@"\n' "$BASH" "$2" "$(command -v id)" > "$bin/id"
    chmod +x "$bin/id"

    if [ "$3" = with-sudo ]; then
        printf '#!%s\nprintf "%%s\\n" "$*" >> %q\nexec "$@"\n' "$BASH" "$1/sudo.log" > "$bin/sudo"
        chmod +x "$bin/sudo"
    fi
}

cases=(
    # name | what `id -u` says | whether sudo exists | another maker's presets beside | lines through sudo
    "root without sudo|0|without-sudo|alone|0"
    "root beside another maker|0|without-sudo|shared|0"
    "a user through sudo|1000|with-sudo|alone|2"
)

case_number=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name uid sudo_state sharing sudo_calls <<< "$entry"
    case_dir="$scratch/case$((++case_number))"
    mkdir -p "$case_dir"
    install_fake "$case_dir" "$sharing"
    make_commands "$case_dir" "$uid" "$sudo_state"

    fs="$case_dir/fs"
    lines="${readme_lines//\/opt\/Audio/$fs/opt/Audio}"
    lines="${lines//\/usr\/Norvessa/$fs/usr/Norvessa}"

    # As pasted into one shell; -e makes any line that fails fail the case.
    if ! output="$(env -i HOME="$case_dir/home" PATH="$case_dir/bin" "$BASH" -e -c "$lines" 2>&1)"; then
        fail "$name: the uninstall lines failed: $output"
        continue
    fi

    for gone in "$case_dir/home/.vst3/Norvessa Ondrel.vst3" "$fs/opt/Audio/Presets/Norvessa" "$fs/usr/Norvessa" \
                "$case_dir/home/.config/Application Support/Norvessa/Norvessa Ondrel"; do
        [ ! -e "$gone" ] || fail "$name: ${gone#"$case_dir"/} is still there"
    done

    if [ "$sharing" = shared ]; then
        [ -f "$fs/opt/Audio/Presets/Other/Theirs.preset" ] || fail "$name: another maker's presets went too"
    else
        [ ! -e "$fs/opt/Audio" ] || fail "$name: the emptied opt/Audio is still there"
    fi

    calls=0
    [ -f "$case_dir/sudo.log" ] && calls="$(wc -l < "$case_dir/sudo.log")"
    [ "$calls" -eq "$sudo_calls" ] || fail "$name: $calls lines went through sudo, expected $sudo_calls"
done

exit "$failed"
