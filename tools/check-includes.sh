#!/usr/bin/env bash
# Fails, naming file:line, wherever a source includes across a layer boundary it may not cross:
#   engine/     only itself, the standard library, juce_core and juce_audio_basics
#   processor/  never framework/ or editor/
#   framework/  never editor/
# An include is judged by the file it lands on, as the compiler finds it: #include,
# #include_next and #import alike, with lines joined where a backslash continues them; a quoted
# path from the including file's folder when the file is there, otherwise (and an angled path
# always) from the source root, the project's include folder. Its "." and ".." segments are
# resolved, so "engine/../processor/X.h" counts as processor/X.h, and "../editor/X.h" in
# framework/presets/ as framework/editor/X.h.
# Usage: check-includes.sh [source root], the project's root by default. What it cannot check
# (an unknown option, a folder that is not a source root, a folder or file it cannot read) it
# refuses on stderr with exit status 2, rather than passing it.
set -u

usage="usage: check-includes.sh [SOURCE_ROOT]"

refuse()
{
    printf 'check-includes.sh: %s\n' "$1" >&2
    exit 2
}

case "${1-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) refuse "unknown option $1"$'\n'"$usage" ;;
esac
[ "$#" -le 1 ] || refuse "expects one source root, got $#"$'\n'"$usage"
[ "$#" -eq 0 ] || [ -n "$1" ] || refuse "the source root given is empty"$'\n'"$usage"

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
[ -d "$root" ] || refuse "no folder at $root"
[ -r "$root" ] && [ -x "$root" ] || refuse "cannot read $root"
for layer in engine processor framework; do
    [ -d "$root/$layer" ] || refuse "$root is not a source root: it has no $layer/ folder"
done
found=0

# Every C, C++ and Objective-C source or header, inline and template files included.
sources()
{
    find "$1" -type f \( -iname '*.h' -o -iname '*.hh' -o -iname '*.hpp' -o -iname '*.hxx' -o -iname '*.h++' \
                         -o -iname '*.inl' -o -iname '*.ipp' -o -iname '*.tpp' -o -iname '*.txx' -o -iname '*.ixx' \
                         -o -iname '*.c' -o -iname '*.cc' -o -iname '*.cpp' -o -iname '*.cxx' -o -iname '*.c++' \
                         -o -iname '*.m' -o -iname '*.mm' \) -print0
}

# Prints FILE:LINE:TEXT for each include in the files named on the command line whose resolved
# path matches the Perl regular expression in $RULE; LINE is where the directive starts, TEXT the
# directive with its continued lines joined.
matchingIncludes()
{
    ROOT="$root" RULE="$1" perl -e '
        use strict;
        use warnings;
        my $rule = qr/$ENV{RULE}/;
        my $root = $ENV{ROOT};

        # Resolves "." and ".." in a list of segments; climbing above the root stays at the root.
        sub resolve
        {
            my @kept;
            for my $segment (@_)
            {
                next if $segment eq "" || $segment eq ".";
                if ($segment eq "..") { pop @kept; next; }
                push @kept, $segment;
            }
            return join "/", @kept;
        }

        for my $file (@ARGV)
        {
            open (my $in, "<", $file) or die "cannot read $file: $!\n";
            my $relative = substr ($file, length ($root) + 1);
            (my $folder = $relative) =~ s{/?[^/]*$}{};
            my ($text, $start) = ("", 0);

            while (my $line = <$in>)
            {
                $start = $. if $text eq "";
                $text .= $line;
                # A backslash at the end of a line (blanks may follow it) joins the next one.
                next if $text =~ s/\\[ \t]*\r?\n\z// && ! eof ($in);

                if ($text =~ /^\s*#\s*(?:include|include_next|import)\s*([<"])([^>"]*)[>"]/)
                {
                    my ($opening, $path) = ($1, $2);
                    my @base = ($opening eq "\"" && -e "$root/$folder/$path") ? split (m{/+}, $folder) : ();
                    my $resolved = resolve (@base, split (m{/+}, $path));
                    chomp (my $shown = $text);
                    $shown =~ s/\r\z//;
                    print "$file:$start:$shown\n" if $resolved =~ $rule;
                }

                $text = "";
            }

            close $in;
        }
    ' "${@:2}"
}

# Lists the sources of layer $1 into the array named $2, refusing a folder it cannot list or a
# source it cannot read: a hidden source would pass unjudged.
collect()
{
    local folder="$root/$1"
    local -n into="$2"

    local blocked
    blocked="$(find "$folder" -type d \( ! -readable -o ! -executable \) -print -prune 2>/dev/null | head -n 1)"
    [ -z "$blocked" ] || refuse "cannot read $blocked"

    mapfile -d '' into < <(sources "$folder")
    wait "$!" || refuse "cannot list every source under $folder"

    local file
    for file in "${into[@]}"; do
        [ -r "$file" ] || refuse "cannot read $file"
    done
}

# Everything is read before anything is judged, so a refusal never follows part of a verdict.
engine_files=()
processor_files=()
framework_files=()
collect engine engine_files
collect processor processor_files
collect framework framework_files

# $1 the layer, $2 a Perl regular expression for the forbidden resolved path, $3 what it breaks.
forbid()
{
    local -n files="$1_files"
    [ "${#files[@]}" -gt 0 ] || return 0

    local hits
    hits="$(matchingIncludes "$2" "${files[@]}")" || refuse "could not read the includes of $root/$1"

    while IFS= read -r hit; do
        echo "${hit#"$root"/}: $3"
        found=1
    done < <([ -z "$hits" ] || printf '%s\n' "$hits" | LC_ALL=C sort -t: -k1,1 -k2,2n)
}

forbid engine    '^(processor|framework|editor)/' 'the engine knows neither host nor screen'
forbid engine    '^(?!(juce_core|juce_audio_basics)(/|\.h$))juce_\w+|(^|/)JuceHeader\.h$' 'the engine uses only juce_core and juce_audio_basics'
forbid processor '^(framework|editor)/' 'the processor knows no editor code'
forbid framework '^editor/' 'the framework knows no product editor'

if [ "$found" -ne 0 ]; then
    echo "Includes cross a layer boundary (see docs/ARCHITECTURE.md)." >&2
    exit 1
fi

echo "No include crosses a layer boundary."
