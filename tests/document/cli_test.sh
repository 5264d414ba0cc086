#!/usr/bin/env bash
# korvane-skin new writes a skin that info reads back; info refuses a file that is not a skin.
set -euo pipefail
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$cli" new -o "$dir/new.kvskn"
out=$("$cli" info "$dir/new.kvskn")
for line in "name:           Korvane输入法" "author:         Author" "revision:       1" \
            "format version: 2" "entry count:    29" "(verifies)" "layout 6 (status bar): 4 children"; do
  grep -qF -- "$line" <<<"$out" || { echo "missing: $line"; echo "$out"; exit 1; }
done
[[ $(grep -c "(verifies)" <<<"$out") == 2 ]] || { echo "both digests must verify"; exit 1; }

head -c 656 "$dir/new.kvskn" >"$dir/short.kvskn"
if "$cli" info "$dir/short.kvskn" >"$dir/out" 2>"$dir/err"; then
  echo "info accepted a 656-byte file"; exit 1
fi
[[ $(wc -l <"$dir/err") == 1 && ! -s "$dir/out" ]] || { echo "expected one line on stderr"; cat "$dir/err"; exit 1; }
if "$cli" new >/dev/null 2>&1; then echo "new without -o succeeded"; exit 1; fi
echo ok
