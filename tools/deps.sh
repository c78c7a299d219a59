#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need that this Debian 12 machine lacks,
# and the packages named as arguments.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxtst-dev libgl-dev libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth openbox
    groff
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "Installing: ${missing[*]}"
    # Waits up to ten minutes for another apt or dpkg to let go of its lock rather than failing.
    lock_wait=(-o DPkg::Lock::Timeout=600)
    "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y --no-install-recommends "${missing[@]}"
fi
