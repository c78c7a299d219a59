#!/usr/bin/env bash
# Shows that the install command installs xdg-utils, whose xdg-open the editor's "Open manual"
# runs, through tools/deps.sh: the line of tools/install.sh that calls deps.sh runs against
# stand-ins for dpkg-query, apt-get, sudo and id, which record what would be installed and
# install nothing; xdg-utils is taken as missing and everything else as installed.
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

deps_line="$(grep -E '^[[:space:]]*tools/deps\.sh' "$source_root/tools/install.sh")"
[ "$(printf '%s\n' "$deps_line" | wc -l)" -eq 1 ] && [ -n "$deps_line" ] \
    || fail "tools/install.sh should call tools/deps.sh on one line, it has: $deps_line"

bin="$scratch/bin"
mkdir -p "$bin"
log="$scratch/apt-get.log"

cat > "$bin/dpkg-query" <<'STAND_IN'
#!/bin/sh
# The last argument is the package asked about.
for package; do :; done
[ "$package" = xdg-utils ] && exit 1
printf 'install ok installed'
STAND_IN

cat > "$bin/apt-get" <<STAND_IN
#!/bin/sh
printf '%s\n' "\$*" >> "$log"
STAND_IN

cat > "$bin/sudo" <<'STAND_IN'
#!/bin/sh
exec "$@"
STAND_IN

cat > "$bin/id" <<'STAND_IN'
#!/bin/sh
echo 1000
STAND_IN

chmod +x "$bin"/*

(cd "$source_root" && export PATH="$bin:$PATH" && eval "$deps_line") > "$scratch/out" 2>&1 \
    || fail "$(printf 'the deps.sh line failed:\n%s' "$(cat "$scratch/out")")"

installs="$(grep -E '(^| )install( |$)' "$log" 2>/dev/null)"
case " $installs " in
    *" xdg-utils "*) ;;
    *) fail "$(printf 'xdg-utils was not installed; apt-get was run with:\n%s' "$(cat "$log" 2>/dev/null)")" ;;
esac

exit "$failed"
