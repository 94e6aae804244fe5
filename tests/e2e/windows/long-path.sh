#!/usr/bin/env bash
# long-path.sh WINE-RUN UNLOCK SCAN SERVER SAMPLE-PDF
#
# A marked document in a folder whose Windows path is longer than 300 characters, under Wine:
# kelvaro-scan.exe lists it in its folder and reads its identifiers, kelvaro-unlock.exe unlocks
# it against the reference server, and kelvaro-unlock.exe copied into that folder still reads
# its own version (the program's own path is longer than the 260 characters of old buffers).
# Wine enforces no length limit on paths, so listing, scanning and unlocking only show that the
# long forms reach the file system whole; the conversion's table test carries the rules. The
# version read from the deep copy fails with a buffer of fixed size.
source "$(dirname "$0")/../lib.sh"
wine_run=$1 unlock=$2 scan=$3 serverProgram=$4 samplePdf=$5

work=$(e2e_scratch_dir)
e2e_wine_prefix "$wine_run"
run() { timeout 120 wine "$@"; }

# Six folders of 50 characters each below the scratch folder (winepath itself names no path
# longer than 260 characters: the scratch folder's name is its, the rest is added).
deep=$work deepWindows=$(e2e_windows_path "$work") || e2e_fail "no Windows path for $work"
for level in 1 2 3 4 5 6; do
    name=$(printf 'level-%s-%042d' "$level" 0)
    deep+=/$name deepWindows+=\\$name
done
mkdir -p "$deep"
((${#deepWindows} > 300)) || e2e_fail "the folder's Windows path is only ${#deepWindows} characters"
e2e_log "a folder of ${#deepWindows} characters: $deepWindows"

# Made beside and moved down from Linux: Wine cannot start a program in so deep a folder.
(cd "$work" && run "$samplePdf" --duid DOC-LONG --svid 12_GUID-LONG "deep document.pdf") ||
    e2e_fail "no sample document"
mv "$work/deep document.pdf" "$deep/"
document="$deepWindows\\deep document.pdf"

# Listed: the folder's documents as the browser lists them.
listed=$(cd "$work" && run "$scan" "$deepWindows" 2>"$work/scan.err" | tr -d '\r') ||
    e2e_fail "kelvaro-scan did not list the deep folder: $(cat "$work/scan.err")"
[[ "$listed" == *"deep document.pdf" ]] && (($(wc -l <<<"$listed") == 1)) ||
    e2e_fail "kelvaro-scan listed other than the one document: $listed"

# Scanned: the identifiers read from the file's bytes.
ids=$(cd "$work" && run "$scan" --ids "$document" 2>"$work/ids.err" | tr -d '\r') ||
    e2e_fail "kelvaro-scan did not read the identifiers: $(cat "$work/ids.err")"
[[ "$ids" == "$document"$'\tDOC-LONG\tQV12_GUID-LONG\tGUID-LONG' ]] ||
    e2e_fail "other identifiers read: $ids"

# Unlocked: the server receives the document's request and the tool reports success.
printf 'guid GUID-LONG 0\n' >"$work/catalogue"
theServer() { (cd "$work" && exec timeout 120 wine "$serverProgram" "$@"); }
e2e_start_permission_server theServer "$work" 0 --catalogue catalogue --log requests.log ||
    e2e_fail "the reference server did not start"
rc=0
(cd "$work" && KELVARO_PERMISSION_SERVER=http://127.0.0.1:$E2E_SERVER_PORT run "$unlock" "$document") \
    >"$work/out" 2>"$work/err" || rc=$?
kill "$E2E_SERVER_PID" 2>/dev/null
wait "$E2E_SERVER_PID" 2>/dev/null
((rc == 0)) || e2e_fail "kelvaro-unlock ended with $rc: $(cat "$work/out" "$work/err")"
[[ "$(tr -d '\r' <"$work/out" | tail -n1)" == "1 unlocked, 0 failed" ]] ||
    e2e_fail "no success reported: $(cat "$work/out")"
[[ "$(cut -f1 "$work/requests.log" | tr -d '\r')" == "GET /?Request=Unlock&GUID=GUID-LONG HTTP/1.1" ]] ||
    e2e_fail "the server saw other requests: $(cat "$work/requests.log")"

# The program's own path: a copy deep down reads the same version as the built one.
cp "$unlock" "$deep/kelvaro-unlock.exe"
built=$(cd "$work" && run "$unlock" --version | tr -d '\r')
copied=$(cd "$work" && run "$deepWindows\\kelvaro-unlock.exe" --version | tr -d '\r')
[[ "$built" =~ ^kelvaro-unlock\ \(Kelvaro\)\ [0-9]+(\.[0-9]+){3}$ ]] ||
    e2e_fail "the built program names no version: $built"
[[ "$copied" == "$built" ]] ||
    e2e_fail "the copy at a long path read \"$copied\", not \"$built\""
e2e_log "PASS"
