#!/usr/bin/env bash
# Fails, naming file:line, wherever a source includes across a layer boundary it may not cross:
#   engine/     only itself, the standard library, juce_core and juce_audio_basics
#   processor/  never framework/ or editor/
#   framework/  never editor/
# Usage: check-includes.sh [source root], the project's root by default.
set -u

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
found=0

# $1 the folder, $2 a Perl regular expression for the forbidden include, $3 what it breaks.
forbid()
{
    local folder="$root/$1"
    [ -d "$folder" ] || return 0

    while IFS= read -r hit; do
        echo "${hit#"$root"/}: $3"
        found=1
    done < <(find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.mm' \) \
                 -exec grep -HnP "$include$2" {} + | sort -t: -k1,1 -k2,2n)
}

forbid engine    '(\.\./)*(processor|framework|editor)/' 'the engine knows neither host nor screen'
forbid engine    '(?!juce_core/|juce_audio_basics/)(juce_\w+/|JuceHeader\.h)' 'the engine uses only juce_core and juce_audio_basics'
forbid processor '(\.\./)*(framework|editor)/' 'the processor knows no editor code'
forbid framework '(\.\./)*editor/' 'the framework knows no product editor'

if [ "$found" -ne 0 ]; then
    echo "Includes cross a layer boundary (see docs/ARCHITECTURE.md)." >&2
    exit 1
fi

echo "No include crosses a layer boundary."
