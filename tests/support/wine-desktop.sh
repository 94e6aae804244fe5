# Sourced by bash: the desktop process (explorer.exe /desktop) of the Wine prefix $WINEPREFIX.
# Wine starts it with the first window a program of the prefix makes, on that program's X
# display, and ends it about a second after the prefix's last window has gone. A program that
# makes windows meanwhile joins it, and with it a display that may be gone or never was.

# The process ids of the prefix's desktop, one per line (an ended process has no command line).
wine_desktop_pids()
{
    local proc args
    for proc in /proc/[0-9]*; do
        mapfile -d "" args 2>/dev/null <"$proc/cmdline" || continue
        [[ ${args[0]-} == *explorer.exe && ${args[1]-} == /desktop ]] || continue
        tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            echo "${proc#/proc/}"
    done
}

# wait_for_wine_desktop_end [SECONDS]: waits up to SECONDS (10) for the end of the prefix's
# desktop; returns 1 when it still runs.
wait_for_wine_desktop_end()
{
    local _
    for _ in $(seq "$((${1:-10} * 10))"); do
        [[ -z $(wine_desktop_pids) ]] && return 0
        sleep 0.1
    done
    return 1
}

# end_wine_desktop: waits for the prefix's desktop to end, and ends it when something of the
# prefix keeps it running (a process with a window that outlived its test): a program that then
# makes windows starts a desktop of its own, on its own display. Only for a caller that runs
# alone among the prefix's programs.
end_wine_desktop()
{
    wait_for_wine_desktop_end 10 && return 0
    echo "wine-desktop: the desktop of $WINEPREFIX outlived its windows; ending it" >&2
    local pid
    for pid in $(wine_desktop_pids); do
        kill "$pid" 2>/dev/null
    done
    wait_for_wine_desktop_end 5
}
