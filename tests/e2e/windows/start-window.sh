#!/usr/bin/env bash
# start-window.sh WINE-RUN KELVARO.EXE RESOURCES: the Windows program, started under Wine on a
# private X server, shows its window, titled "Kelvaro", with the welcome page drawn in it.
source "$(dirname "$0")/../lib.sh"
wine_run=$1 program=$2 resources=$3

e2e_start_xvfb
# A prefix and Wine server of its own: the window comes up on this X server, whatever the run's
# shared server has open.
e2e_wine_prefix "$wine_run"
# Wine draws on the X server; Qt inside the program uses its Windows platform.
unset QT_QPA_PLATFORM
export KELVARO_PERMISSION_SERVER=http://127.0.0.1:$(e2e_closed_port)
export KELVARO_NETWORK_STATE=offline

# The program reads its texts in its working folder.
(cd "$resources" && exec "$wine_run" "$program") &
e2e_track $!

id=$(e2e_wait_window '^Kelvaro$' 90) || e2e_fail "no window titled Kelvaro"
e2e_log "window $id"

shot=$(e2e_scratch_dir)/window.png
drawn()
{
    import -window "$id" "$shot" 2>/dev/null || return 1
    # The welcome page: its band picture, texts and buttons make many colours; an empty or
    # half-drawn window has a handful.
    local colours
    colours=$(convert "$shot" -format %k info: 2>/dev/null) || return 1
    e2e_log "$colours colours"
    ((colours >= 64))
}
e2e_wait_for 30 drawn || e2e_fail "the window shows no page"
e2e_log "PASS"
