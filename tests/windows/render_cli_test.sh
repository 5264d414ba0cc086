#!/usr/bin/env bash
# korvane-skin render draws every window mode, scene and check step, for every kind of skin,
# into a PNG; bad option values fail with one line and exit 1.
set -u
cli="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# No installed skins from this machine: --installed falls back to the built-in default.
export XDG_CONFIG_DIRS="$dir/etc" XDG_DATA_HOME="$dir/data"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PNG with a header and a non-empty size.
expect_png() {
    local out="$dir/out.png"
    rm -f "$out"
    if ! "$cli" render "$@" -o "$out" 2>"$dir/err"; then
        fail "render $* exited $? ($(cat "$dir/err"))"
        return
    fi
    local size
    size=$(od -An -tu1 -j16 -N8 "$out" | tr -s ' ')
    [[ $(head -c 8 "$out" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "render $*: not a PNG"
    [[ $size != " 0 0 0 0"* ]] || fail "render $*: empty picture"
}

expect_error() {
    local out
    if out=$("$cli" render "$@" -o "$dir/x.png" 2>&1); then
        fail "render $* succeeded"
    elif [[ $(printf '%s\n' "$out" | wc -l) -ne 1 || $out != "korvane-skin: render: "* ]]; then
        fail "render $*: '$out'"
    fi
}

"$cli" new -o "$dir/skin.kvskn" || fail "new"
for skin in "--new" "--default" "--installed none-such" "$dir/skin.kvskn"; do
    # shellcheck disable=SC2086
    set -- $skin
    expect_png "$@" --sheet
    for mode in 0 1 2 3; do expect_png "$@" --mode "$mode"; done
    for step in 0 1 2 3 4 5 6; do expect_png "$@" --check-step "$step"; done
done
for scene in default long three nine paging; do
    expect_png --new --sheet --scene "$scene"
    expect_png --new --mode 3 --scene "$scene"
    expect_png --new --check-step 2 --scene "$scene"
done
expect_png --default --sheet --status-vertical 1 --button-mask 0x7ff

expect_error --new --mode 4
expect_error --new --mode
expect_error --new --check-step 7
expect_error --new --sheet --scene Default
expect_error --new --status --scene long
expect_error --new --sheet --mode 1
expect_error --new --sheet --status
expect_error --new --scene long

help=$("$cli" render --help)
for word in --mode --scene --sheet --check-step 信息; do
    [[ $help == *"$word"* ]] || fail "render --help does not mention $word"
done

[[ $failures -eq 0 ]] || { echo "$failures failure(s)"; exit 1; }
echo "all render cases passed"
