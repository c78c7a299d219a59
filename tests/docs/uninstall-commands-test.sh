#!/usr/bin/env bash
# Shows that the uninstall lines printed in README.md and in the manual are the same lines and
# work as printed, pasted into one shell: for root on a machine without sudo, and for a user who
# goes through sudo. They remove this product and nothing else: another product of the same maker
# keeps its presets and manual, another maker keeps its presets, and the maker's and the shared
# folders go only once they are empty. They run against a fake installation in a temporary folder
# (the system folders they name are moved under it), with `id` and `sudo` played by stand-ins.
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

# $1 the case's folder, $2 who else is installed beside it: nobody ("alone"), another maker's
# presets ("other-maker") or another product of the same maker ("sibling").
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

    case "$2" in
        other-maker)
            mkdir -p "$fs/opt/Audio/Presets/Other"
            touch "$fs/opt/Audio/Presets/Other/Theirs.preset" ;;
        sibling)
            mkdir -p "$fs/opt/Audio/Presets/Norvessa/Norvessa Sibling/Factory" \
                     "$fs/opt/Audio/Presets/Norvessa/Norvessa Sibling/User" \
                     "$fs/usr/Norvessa/Norvessa Sibling"
            touch "$fs/opt/Audio/Presets/Norvessa/Norvessa Sibling/Factory/Theirs.sibling" \
                  "$fs/usr/Norvessa/Norvessa Sibling/Norvessa Sibling Manual.pdf" ;;
    esac
}

# What must still be there after the uninstall, per neighbour; every other file under the fake
# system folders must be gone.
survivors()
{
    case "$1" in
        other-maker) printf '%s\n' "opt/Audio/Presets/Other/Theirs.preset" ;;
        sibling) printf '%s\n' "opt/Audio/Presets/Norvessa/Norvessa Sibling/Factory/Theirs.sibling" \
                                "opt/Audio/Presets/Norvessa/Norvessa Sibling/User" \
                                "usr/Norvessa/Norvessa Sibling/Norvessa Sibling Manual.pdf" ;;
    esac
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

# Every line that changes a system folder goes through sudo for a user.
sudo_lines="$(grep -c '^\$sudo ' <<< "$readme_lines")"

cases=(
    # name | what `id -u` says | whether sudo exists | who else is installed | lines through sudo
    "root without sudo|0|without-sudo|alone|0"
    "root beside another maker|0|without-sudo|other-maker|0"
    "root beside another product of the maker|0|without-sudo|sibling|0"
    "a user through sudo|1000|with-sudo|alone|$sudo_lines"
    "a user through sudo beside another product of the maker|1000|with-sudo|sibling|$sudo_lines"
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

    for gone in "$case_dir/home/.vst3/Norvessa Ondrel.vst3" "$fs/opt/Audio/Presets/Norvessa/Norvessa Ondrel" \
                "$fs/usr/Norvessa/Norvessa Ondrel" \
                "$case_dir/home/.config/Application Support/Norvessa/Norvessa Ondrel"; do
        [ ! -e "$gone" ] || fail "$name: ${gone#"$case_dir"/} is still there"
    done

    # What is left is exactly the neighbours' files and the folders that hold them: the maker's
    # and the shared folders go once they are empty.
    expected="$(survivors "$sharing" | while IFS= read -r kept; do
                    while [ "$kept" != opt ] && [ "$kept" != usr ]; do
                        printf '%s\n' "$kept"
                        kept="${kept%/*}"
                    done
                done | LC_ALL=C sort -u)"
    left="$(cd "$fs" && find opt usr -mindepth 1 | LC_ALL=C sort)"
    [ "$left" = "$expected" ] \
        || fail "$(printf '%s: left behind\n%s\nexpected\n%s' "$name" "$left" "$expected")"

    calls=0
    [ -f "$case_dir/sudo.log" ] && calls="$(wc -l < "$case_dir/sudo.log")"
    [ "$calls" -eq "$sudo_calls" ] || fail "$name: $calls lines went through sudo, expected $sudo_calls"
done

exit "$failed"
