#!/usr/bin/env bash
# density.sh WINE-RUN DENSITY_TESTS.exe RESOURCES ARTEFACTS
#
# The window on a screen of 192 dots per inch, as Windows sets it for a dense laptop screen
# (LogPixels 192, Wine's own density setting, on a private X server large enough for the
# doubled window): the window's density tests run at the system's ratio of 2, not at a scale
# factor Qt is told: no text is cut on any page in English or Danish, and each picture shows
# the pixels of its file drawn at twice its size. The pages read the agreement and help texts of
# RESOURCES, as the installed program does. A picture of every page lands in ARTEFACTS
# (density-192/), for a reviewer's eye.
source "$(dirname "$0")/../lib.sh"
wine_run=$1 tests=$2 resources=$3 artefacts=$4/density-192
scratch=$(e2e_scratch_dir)
# A home of the test's own: the browser's tree shows the shell's folders, which Wine links there.
export HOME=$scratch/home
mkdir -p "$HOME"
rm -rf "$artefacts" && mkdir -p "$artefacts" || e2e_fail "cannot make $artefacts"

E2E_XVFB_SCREEN=1920x1200x24 e2e_start_xvfb
# The windows on the Wine desktop, not off screen as the widget tests are by default (Wine
# passes no QT_ variable on, so the test programs take it from a name of their own).
export KELVARO_TEST_QPA_PLATFORM=windows
e2e_wine_prefix "$wine_run"
e2e_wine_screen_density 192

cases='PagePictures.DrawnAtTheScreensDensity:Languages/PageTextsFit.*'
report=$scratch/report.json
cd "$resources" || e2e_fail "no folder $resources"
rc=0
KELVARO_TEST_DEVICE_PIXEL_RATIO=2 \
    KELVARO_TEST_ARTEFACTS=$(e2e_windows_path "$artefacts") \
    timeout 600 wine "$tests" --gtest_filter="$cases" \
    --gtest_output="json:$(e2e_windows_path "$scratch")\\report.json" >"$scratch/out" 2>&1 || rc=$?
tr -d '\r' <"$scratch/out" >&2
((rc == 0)) || e2e_fail "the density tests failed at 192 dots per inch (status $rc)"
# Three cases ran and passed, none skipped: a filter that matched nothing is no pass.
verdict=$(python3 -c '
import json, sys
report = json.load(open(sys.argv[1]))
cases = [case for suite in report["testsuites"] for case in suite["testsuite"]]
print(len(cases), sum(1 for case in cases if case.get("result") != "COMPLETED" or case.get("failures")))
' "$report") || e2e_fail "no report from the density tests"
[[ $verdict == "3 0" ]] || e2e_fail "not three passed cases (ran, not passed): $verdict"

# A picture of every page in each language, each twice the window's 782x533.
shots=("$artefacts"/*.png)
((${#shots[@]} == 20)) || e2e_fail "${#shots[@]} pictures of pages, not 20: ${shots[*]}"
for shot in "${shots[@]}"; do
    size=$(identify -format '%wx%h' "$shot") || e2e_fail "no picture: $shot"
    [[ $size == 1564x1066 ]] || e2e_fail "$(basename "$shot") is $size, not 1564x1066"
done
e2e_log "pictures of the pages at 192 dots per inch: $artefacts"
e2e_log "PASS"
