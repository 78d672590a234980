#!/bin/sh
# abi_check.sh LIBRARY LIST... : the library's exported names must be exactly
# the names of the lists (one per line, '#' starts a comment).
lib=$1; shift
expected=$(mktemp) actual=$(mktemp)
trap 'rm -f "$expected" "$actual"' EXIT
cat "$@" | sed 's/#.*//; s/[[:space:]]//g; /^$/d' | sort -u > "$expected"
nm -D --defined-only "$lib" | awk '{print $3}' | sort -u > "$actual"
if ! diff -u "$expected" "$actual"; then
  echo "exported names of $lib differ from the lists (- listed, + exported)"
  exit 1
fi
echo "$(wc -l < "$actual") names exported, as listed"
