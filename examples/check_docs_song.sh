#!/bin/sh
# check_docs_song.sh PLAY_SONG DOC: the worked song of the MML document
# (its ```mml block) compiles and renders, and play_song prints exactly the
# length and loop lines the document says it prints.
set -eu
play_song=$1 doc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk '/^```mml$/ {f = 1; next} /^```$/ {f = 0} f' "$doc" > "$work/song.mml"
[ -s "$work/song.mml" ] || { echo "no mml block in $doc"; exit 1; }
# the indented lines right after "prints:" are the document's claim
awk '/prints:$/ {f = 1; next} f && /^    / {sub(/^    /, ""); print; next} f && NF {exit}' "$doc" > "$work/said"
[ -s "$work/said" ] || { echo "no printed lines in $doc"; exit 1; }
"$play_song" -o "$work/song.wav" "$work/song.mml" > "$work/out"
head -n "$(wc -l < "$work/said")" "$work/out" > "$work/got"
diff -u "$work/said" "$work/got"
echo "worked song: $(cat "$work/got" | tr '\n' ' ')"
