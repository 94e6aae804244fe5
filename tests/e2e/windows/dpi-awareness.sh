#!/usr/bin/env bash
# dpi-awareness.sh WINE-RUN DPI_PROBE.exe KELVARO.EXE RESOURCES
#
# Per-monitor V2 awareness is in force before the program's QApplication exists (the manifest
# declares it), and Qt, told by the built-in qt.conf to leave it, writes no awareness warning:
# under Wine on a private X server, the probe (built with the program's manifest and qt.conf)
# reports its awareness before and after, and the program itself writes nothing about it.
source "$(dirname "$0")/../lib.sh"
wine_run=$1 probe=$2 program=$3 resources=$4
scratch=$(e2e_scratch_dir)

e2e_start_xvfb
e2e_wine_prefix "$wine_run"
unset QT_QPA_PLATFORM
# Qt's messages reach the probe's own handler and the program's log (Wine passes no QT_
# variable on, so they cannot be sent to standard error from here).

timeout 120 "$wine_run" "$probe" "$(timeout 30 winepath -w "$scratch/report.txt")" \
    >"$scratch/probe.log" 2>&1 || {
    cat "$scratch/probe.log" >&2
    e2e_fail "the probe failed"
}
report=$(tr -d '\r' <"$scratch/report.txt")
e2e_log "probe: $(tr '\n' '|' <<<"$report")"
# Wine's contexts tell per monitor from none, not V2 from V1: the manifest test reads V2 back.
grep -q '^before 2 ' <<<"$report" || e2e_fail "before QApplication: not per monitor: $report"
grep -q '^after 2 ' <<<"$report" || e2e_fail "with a window shown: not per monitor: $report"
! grep -i '^message.*awareness' <<<"$report" || e2e_fail "Qt wrote about the awareness"
# At Wine's 96 dots per inch the window is drawn at one pixel per point.
grep -qx 'ratio 1' <<<"$report" || e2e_fail "not at ratio 1 at 96 dots per inch: $report"

export KELVARO_PERMISSION_SERVER=http://127.0.0.1:$(e2e_closed_port)
export KELVARO_NETWORK_STATE=offline
(cd "$resources" && exec "$wine_run" "$program") >"$scratch/kelvaro.log" 2>&1 &
pid=$!
e2e_track "$pid"
e2e_wait_window '^Kelvaro$' 90 >/dev/null || {
    cat "$scratch/kelvaro.log" >&2
    e2e_fail "no window titled Kelvaro"
}
sleep 2
kill "$pid"
e2e_wait_exit "$pid" 30 >/dev/null
# Its log, wherever the program keeps it in the prefix.
logs=$(find "$WINEPREFIX/drive_c/users" "$XDG_STATE_HOME" -name 'kelvaro.log*' 2>/dev/null)
for file in "$scratch/kelvaro.log" $logs; do
    ! grep -i 'awareness' "$file" >&2 || e2e_fail "an awareness warning in $file"
done
e2e_log "no awareness warning from the program (checked: $scratch/kelvaro.log $logs)"
e2e_log "PASS"
