#!/usr/bin/env bash
# The layering check: every #include "..." of a file that is not a test refers to its
# own folder or to a folder of a lower layer (scripts/layers.txt), and never to another
# folder's private header (*_internal.h). Prints each break and fails when there is one.
# Usage: scripts/check_layers.sh        (from anywhere inside the checkout)
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank
n=0
while read -r line; do
  line=${line%%#*}
  [ -z "${line// /}" ] && continue
  n=$((n + 1))
  for folder in $line; do rank[$folder]=$n; done
done < scripts/layers.txt

breaks=0
refuse() { echo "layering: $1" >&2; breaks=$((breaks + 1)); }

while read -r file; do
  case $file in
    tests/* | bench/* | *_test.cc | *_fuzz.cc | *_bench.cc) continue ;;
  esac
  from=$(dirname "$file")
  if [ -z "${rank[$from]:-}" ]; then
    refuse "$file: folder $from is not in scripts/layers.txt"
    continue
  fi
  while IFS=: read -r number header; do
    to=$(dirname "$header")
    [ "$to" = "$from" ] && continue
    where="$file:$number: #include \"$header\""
    if [ -z "${rank[$to]:-}" ]; then
      refuse "$where: folder $to is not a layer"
    elif [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
      refuse "$where: $to is not below $from"
    elif [[ $header == *_internal.h ]]; then
      refuse "$where: a private header of $to"
    fi
  done < <(grep -n -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" |
           sed -E 's/^([0-9]+):.*"([^"]+)"$/\1:\2/')
done < <(git ls-files '*.h' '*.cc')

if [ "$breaks" -gt 0 ]; then
  echo "layering: $breaks includes break the layers (scripts/layers.txt)" >&2
  exit 1
fi
echo "layering: every include keeps to the layers"
