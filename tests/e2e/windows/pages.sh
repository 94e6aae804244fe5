#!/usr/bin/env bash
# pages.sh WINE-RUN KELVARO.exe RESOURCES ARTEFACTS
#
# The pages the unlock road does not pass, in the Windows program under Wine, in a prefix of the
# test's own on a private X server, each left as a screenshot in ARTEFACTS: the help page, the
# about box opened from its last link, the cancel page, the welcome page with the network
# reported offline. "danish" in InstallLanguage shows the agreement of the Danish file, not the
# English file's, in a window that speaks Danish. KELVARO.exe is the program with the page trace built
# in (KELVARO_E2E_PAGE_TRACE).
source "$(dirname "$0")/../lib.sh"

wine_run=$1 kelvaro=$2 resources=$3 artefacts=$4

mkdir -p "$artefacts" || e2e_fail "cannot create $artefacts"
rm -f "$artefacts"/page-*.png

fail()
{
    import -window root "$artefacts/page-failure.png" 2>/dev/null
    e2e_log "page trace:" && cat "$E2E_TRACE" >&2 2>/dev/null
    e2e_fail "$*"
}

e2e_start_xvfb
# Wine draws on the X server; Qt inside the programs uses its Windows platform.
unset QT_QPA_PLATFORM
e2e_wine_prefix "$wine_run"
work=$(e2e_scratch_dir)
settings='HKCU\SOFTWARE\Quorvane\Relicor'
setting()
{
    timeout 30 wine reg add "$settings" /v "$1" /t REG_SZ /d "$2" /f >/dev/null ||
        fail "cannot set $1"
}
server="http://127.0.0.1:$(e2e_closed_port)"

# start NAME TEXTS [NETWORK]: starts the program in the folder TEXTS, where it reads its texts,
# with the network reported online (its update check fails at once) or as NETWORK says; waits
# for its welcome page. Sets window and kelvaroPid.
start()
{
    e2e_start_traced_windows_kelvaro "$kelvaro" "$2" "$work/$1.trace" "$work/$1.out" "$server" \
        "${3:-online}"
    kelvaroPid=$E2E_KELVARO_PID
    e2e_wait_for 90 e2e_trace_has "page PageWelcome" 1 || fail "$1: no welcome page"
    window=$(e2e_wait_window '^Kelvaro$' 30) || fail "$1: no window"
}
stop()
{
    kill "$kelvaroPid" 2>/dev/null
    wait "$kelvaroPid" 2>/dev/null
    e2e_wait_for 30 eval '[[ -z "$(xdotool search --onlyvisible --name "^Kelvaro$" 2>/dev/null)" ]]' ||
        fail "the window stayed after the program"
}
# shot NAME [WINDOW]: the window (the main one by default) once its picture holds still, into
# the artefacts.
shot()
{
    e2e_still_shot "${2:-$window}" "$artefacts/page-$1.png" ||
        fail "the picture of $1 never held still"
}
pressUntil()
{
    e2e_press_until "$window" "$1" 20 e2e_trace_has "$2" "$3" ||
        fail "pressed $1 three times without \"$2\" (${3}x)"
}
# --- English: welcome, help, about box, cancel -------------------------------------------
start english "$resources"
shot welcome
pressUntil alt+h "page PageHelp" 1
shot help
read -r linkX linkY < <(e2e_last_link_at "$artefacts/page-help.png")
[[ -n "${linkY:-}" ]] || fail "no link on the help page"
xdotool mousemove --window "$window" "$linkX" "$linkY" click 1
about=$(e2e_wait_window '^About the program$' 20) || fail "the last help link opened no about box"
shot about "$about"
xdotool windowfocus --sync "$about" >/dev/null 2>&1
xdotool key Escape
e2e_wait_for 20 eval '[[ -z "$(xdotool search --onlyvisible --name "^About the program$" 2>/dev/null)" ]]' ||
    fail "Esc did not close the about box"
pressUntil alt+b "page PageWelcome" 2
# Cancel, the bar's right-most button, has no key of its own (Esc closes the window).
eval "$(xdotool getwindowgeometry --shell "$window")"
for ((attempt = 0; attempt < 3; attempt++)); do
    xdotool mousemove --window "$window" $((WIDTH - 50)) $((HEIGHT - 26)) click 1
    e2e_wait_for 20 e2e_trace_has "page PageCancel" 1 && break
done
e2e_trace_has "page PageCancel" 1 || fail "clicking Cancel showed no cancel page"
shot cancel
stop

# --- the Danish agreement --------------------------------------------------------------------
# A Danish installation also speaks Danish, so its page is compared with Danish pages alone: the
# agreement is the Danish file's (the page changes with that file's text) and not the English
# file's (with the Danish text in the English file's place it stays the same).
setting InstallLanguage danish
start danish "$resources"
shot welcome-danish
pressUntil alt+h "page PageHelp" 1
shot help-danish
stop
texts=$work/texts
cp -r "$resources" "$texts" && cp "$resources/EULA_danish.txt" "$texts/EULA_english.txt" ||
    fail "cannot copy the texts"
start danish-english-file-danish-text "$texts"
shot welcome-danish-both-danish
stop
englishTexts=$work/english-texts
cp -r "$resources" "$englishTexts" &&
    cp "$resources/EULA_english.txt" "$englishTexts/EULA_danish.txt" || fail "cannot copy the texts"
start danish-file-english-text "$englishTexts"
shot welcome-danish-english-text
stop
timeout 30 wine reg delete "$settings" /v InstallLanguage /f >/dev/null ||
    fail "cannot remove InstallLanguage"
differing=$(e2e_differing_pixels "$artefacts/page-welcome-danish.png" \
    "$artefacts/page-welcome-danish-both-danish.png") || fail "the Danish pages cannot be compared"
((differing == 0)) || fail "with danish the welcome page shows the English file's agreement"
differing=$(e2e_differing_pixels "$artefacts/page-welcome-danish.png" \
    "$artefacts/page-welcome-danish-english-text.png") || fail "the Danish pages cannot be compared"
((differing > 0)) || fail "with danish the welcome page does not show the Danish agreement"
differing=$(e2e_differing_pixels "$artefacts/page-welcome.png" "$artefacts/page-welcome-danish.png") ||
    fail "the English and Danish pages cannot be compared"
((differing > 0)) || fail "with danish the welcome page shows the English agreement"
rm -f "$artefacts/page-welcome-danish-both-danish.png" "$artefacts/page-welcome-danish-english-text.png"

# --- offline: the welcome page says so and offers Finish alone ------------------------------
start offline "$resources" offline
e2e_trace_has "button +Finish" 1 && ! e2e_trace_has "button +Next" 1 ||
    fail "offline, the welcome page offers more than Finish"
shot offline
stop

e2e_log "PASS"
