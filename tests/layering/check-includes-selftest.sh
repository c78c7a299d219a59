#!/usr/bin/env bash
# Shows that tools/check-includes.sh passes a tree that keeps to its layers and fails one that
# does not, naming each offending include by file and line and nothing else: also an include
# that climbs back out with ".." into a folder it may not use, one in any kind of source file,
# #include_next and #import, and a directive continued over lines. A relative include is judged
# by the folder it lands in, seen from the including file. What it cannot check (a missing
# folder, one that is not a source root, an unknown option, a folder or source it cannot read) it
# refuses with a reason on stderr and exit status 2, never passing it.
set -u
umask 022

scratch="$(mktemp -d)"
trap 'chmod -R u+rwx "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# A copy another user can run too.
check="$scratch/check-includes.sh"
cp "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/check-includes.sh" "$check"
chmod 755 "$check"
tree="$scratch/tree"
mkdir "$tree"
failed=0

expect()
{
    if [ "$1" != "$2" ]; then
        printf '%s\nexpected:\n%s\ngot:\n%s\n' "$3" "$2" "$1" >&2
        failed=1
    fi
}

mkdir -p "$tree/engine" "$tree/processor" "$tree/framework/base" "$tree/editor"
printf '#include <juce_core/juce_core.h>\n#include <juce_audio_basics/juce_audio_basics.h>\n#include "engine/Biquad.h"\n#include <cmath>\n' > "$tree/engine/Clean.h"
printf '#include "engine/Clean.h"\n#include <juce_audio_processors/juce_audio_processors.h>\n' > "$tree/processor/Clean.h"
printf '#include "processor/Clean.h"\n#include <juce_gui_basics/juce_gui_basics.h>\n' > "$tree/framework/base/Clean.h"
printf '#include "framework/base/Clean.h"\n' > "$tree/editor/Clean.h"
printf '#include "engine/../engine/Clean.h"\n#include <juce_core/../juce_audio_basics/juce_audio_basics.h>\n#include "./Clean.h"\n' > "$tree/engine/Climbs.inl"
printf '#include "../base/Clean.h"\n#include "processor/../framework/base/Clean.h"\n' > "$tree/framework/base/Climbs.hxx"
# The framework's own editor/ folder is not the product editor.
mkdir -p "$tree/framework/editor" "$tree/framework/presets"
printf '#include "framework/base/Clean.h"\n' > "$tree/framework/editor/Local.h"
printf '#include "../editor/Local.h"\n#import "../base/Clean.h"\n#include_next "Local.h"\n' > "$tree/framework/presets/Relative.mm"

output="$("$check" "$tree" 2>/dev/null)"
expect "$?" 0 "a tree that keeps to its layers must pass"

printf '// #include "editor/Ignored.h" is only a comment\n#include <juce_graphics/juce_graphics.h>\n#include "processor/Clean.h"\n  #  include <JuceHeader.h>\n' > "$tree/engine/Bad.cpp"
printf '\n#include "../framework/base/Clean.h"\n' > "$tree/processor/Bad.h"
printf '#include "processor/Clean.h"\n\n\n#include "editor/Clean.h"\n' > "$tree/framework/base/Bad.cpp"
printf '#include "engine/../processor/Clean.h"\n#include <juce_audio_basics/../juce_audio_processors/juce_audio_processors.h>\n' > "$tree/engine/BadClimb.cpp"
printf '#include "engine/Clean.h"\n#include "editor/Clean.h"\n' > "$tree/engine/BadInline.inl"
printf '#include "framework/base/../../editor/Clean.h"\n' > "$tree/processor/BadTemplate.ipp"
printf '#include "framework/base/Clean.h"\n#import "editor/Clean.h"\n' > "$tree/framework/base/Bad.mm"
printf '#include_next <juce_gui_basics/juce_gui_basics.h>\n' > "$tree/engine/BadNext.h"
printf '#include "engine/Clean.h"\n#include \\\n    "editor/Clean.h"\n# \\ \ninclude "../framework/base/Clean.h"\n#inc\\\nlude_next "fram\\\nework/base/Clean.h"\n' > "$tree/processor/BadSplit.cpp"
printf '#include "../../editor/Clean.h"\n' > "$tree/framework/presets/BadClimb.cpp"

output="$("$check" "$tree" 2>/dev/null)"
status=$?
expect "$status" 1 "a tree that crosses its layers must fail"
expect "$output" 'engine/Bad.cpp:3:#include "processor/Clean.h": the engine knows neither host nor screen
engine/BadClimb.cpp:1:#include "engine/../processor/Clean.h": the engine knows neither host nor screen
engine/BadInline.inl:2:#include "editor/Clean.h": the engine knows neither host nor screen
engine/Bad.cpp:2:#include <juce_graphics/juce_graphics.h>: the engine uses only juce_core and juce_audio_basics
engine/Bad.cpp:4:  #  include <JuceHeader.h>: the engine uses only juce_core and juce_audio_basics
engine/BadClimb.cpp:2:#include <juce_audio_basics/../juce_audio_processors/juce_audio_processors.h>: the engine uses only juce_core and juce_audio_basics
engine/BadNext.h:1:#include_next <juce_gui_basics/juce_gui_basics.h>: the engine uses only juce_core and juce_audio_basics
processor/Bad.h:2:#include "../framework/base/Clean.h": the processor knows no editor code
processor/BadSplit.cpp:2:#include     "editor/Clean.h": the processor knows no editor code
processor/BadSplit.cpp:4:# include "../framework/base/Clean.h": the processor knows no editor code
processor/BadSplit.cpp:6:#include_next "framework/base/Clean.h": the processor knows no editor code
processor/BadTemplate.ipp:1:#include "framework/base/../../editor/Clean.h": the processor knows no editor code
framework/base/Bad.cpp:4:#include "editor/Clean.h": the framework knows no product editor
framework/base/Bad.mm:2:#import "editor/Clean.h": the framework knows no product editor
framework/presets/BadClimb.cpp:1:#include "../../editor/Clean.h": the framework knows no product editor' "each offending include, by file and line"

# Root reads every file, so what root cannot see is shown to another user: nobody.
as_other=()
[ "$(id -u)" -ne 0 ] || as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
runner=()

# $1 what is wrong, $2 the start of the reason, then the arguments; run through "${runner[@]}".
expectRefusal()
{
    local what="$1" reason="$2"
    shift 2
    local errors
    errors="$(mktemp -p "$scratch")"
    chmod 666 "$errors"
    output="$("${runner[@]}" "$check" "$@" 2>"$errors")"
    expect "$?" 2 "$what must be refused with the usage status"
    expect "$output" "" "$what must pass nothing on stdout"
    expect "$(head -n 1 "$errors")" "check-includes.sh: $reason" "$what must say why on stderr"
    rm -f "$errors"
}

mkdir -p "$tree/half/engine" "$tree/half/processor"
expectRefusal "a folder that does not exist" "no folder at $tree/missing" "$tree/missing"
expectRefusal "a file in place of the folder" "no folder at $tree/engine/Clean.h" "$tree/engine/Clean.h"
expectRefusal "a folder without the layers" "$tree/editor is not a source root: it has no engine/ folder" "$tree/editor"
expectRefusal "a tree missing a layer" "$tree/half is not a source root: it has no framework/ folder" "$tree/half"
expectRefusal "an empty root" "the source root given is empty" ""
expectRefusal "an unknown option" "unknown option --strict" --strict "$tree"
expectRefusal "a second root" "expects one source root, got 2" "$tree" "$tree"

# Another user first sees the tree as root does; then, one at a time, a source, a layer's
# folder, a folder inside a layer and the root itself that they may not read.
runner=("${as_other[@]}")
output="$("${runner[@]}" "$check" "$tree" 2>/dev/null)"
expect "$?" 1 "another user must judge a tree they can read"

unreadable=(
    # what | the path taken away (mode 000)
    "an unreadable source|$tree/engine/Clean.h"
    "an unreadable layer|$tree/framework"
    "an unreadable folder inside a layer|$tree/framework/base"
    "an unreadable root|$tree"
)
for entry in "${unreadable[@]}"; do
    IFS='|' read -r what path <<< "$entry"
    mode="$(stat -c '%a' "$path")"
    chmod 000 "$path"
    expectRefusal "$what" "cannot read $path" "$tree"
    chmod "$mode" "$path"
done
runner=()

exit "$failed"
