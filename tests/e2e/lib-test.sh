#!/usr/bin/env bash
# lib-test.sh: the helpers of lib.sh that other tests' verdicts rest on, against small pictures.
# e2e_differing_pixels gives a count only when it compared two pictures: a missing or unreadable
# picture, or two of different sizes, fail it and give no count, so that no comparison built on
# it can pass with its pictures missing.
source "$(dirname "$0")/lib.sh"
dir=$(e2e_scratch_dir)
failures=0

convert -size 40x20 xc:white "$dir/white.png" &&
    convert -size 40x20 xc:white -fill black -draw 'rectangle 0,0 2,1' "$dir/six-black.png" &&
    convert -size 40x20 xc:'#f0f0f0' "$dir/near-white.png" &&
    convert -size 20x40 xc:white "$dir/tall.png" &&
    convert -size 600x600 xc:white "$dir/big-white.png" &&
    convert -size 600x600 xc:black "$dir/big-black.png" &&
    printf 'not a picture\n' >"$dir/text.png" || e2e_fail "cannot make the pictures"

# A B FUZZ EXPECTED: EXPECTED is the count, or "error".
cases=(
    "white.png white.png - 0"
    "white.png six-black.png - 6"
    "six-black.png white.png - 6"
    "white.png near-white.png - 800"
    "white.png near-white.png 10% 0"
    "big-white.png big-black.png - 360000"
    "white.png tall.png - error"
    "white.png missing.png - error"
    "missing.png white.png - error"
    "missing.png other-missing.png - error"
    "white.png text.png - error"
)
for entry in "${cases[@]}"; do
    read -r a b fuzz expected <<<"$entry"
    [[ $fuzz == - ]] && fuzz=
    count=$(e2e_differing_pixels "$dir/$a" "$dir/$b" $fuzz 2>"$dir/stderr")
    status=$?
    if [[ $expected == error ]]; then
        if ((status == 0)) || [[ -n $count ]]; then
            e2e_log "FAIL $entry: status $status, count '$count' where the comparison cannot be made"
            failures=$((failures + 1))
        elif [[ ! -s $dir/stderr ]]; then
            e2e_log "FAIL $entry: failed without saying why"
            failures=$((failures + 1))
        fi
    elif ((status != 0)) || [[ $count != "$expected" ]]; then
        e2e_log "FAIL $entry: status $status, count '$count': $(cat "$dir/stderr")"
        failures=$((failures + 1))
    fi
done
((failures == 0)) || e2e_fail "$failures of ${#cases[@]} comparisons went wrong"
e2e_log "all ${#cases[@]} comparisons right"
