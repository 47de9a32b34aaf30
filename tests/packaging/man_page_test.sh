#!/usr/bin/env bash
# A manual page as man shows it: no warning from the formatter, the
# sections a reader looks for, and the options that must be told (+OPTION:
# the page names it as a word of its own).
# Usage: man_page_test.sh PAGE SECTION... [+OPTION...]
set -uo pipefail
page=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

MANWIDTH=80 man --warnings -l "$page" >"$scratch/out" 2>"$scratch/err"
status=$?
failed=0
if [[ $status -ne 0 || -s $scratch/err ]]; then
    echo "FAIL: man --warnings -l $page (status $status):"
    cat "$scratch/err"
    failed=1
fi
for section in "$@"; do
    if [[ $section == +* ]]; then
        if ! grep -qE -- "(^|[ ,])${section#+}([ ,]|\$)" "$scratch/out"; then
            echo "FAIL: $page does not tell ${section#+}"
            failed=1
        fi
        continue
    fi
    if ! grep -qx "$section" "$scratch/out"; then
        echo "FAIL: no section $section in $page"
        failed=1
    fi
done
# No line wider than the terminal man was asked to fill.
if awk 'length($0) > 80 { exit 1 }' "$scratch/out"; then :; else
    echo "FAIL: lines wider than 80 columns in $page"
    failed=1
fi
exit $failed
