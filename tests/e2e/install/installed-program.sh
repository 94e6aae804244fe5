#!/usr/bin/env bash
# installed-program.sh BUILD_DIR
#
# The Debian package builds from BUILD_DIR and unpacks into a scratch root. Its command,
# started from the PATH in any folder, runs the program in its texts' folder, as the desktop
# entry does, and the agreement shows; the program itself, started in a folder without the
# texts, shows the load error instead. The package's kelvaro-unlock unlocks a document at the
# reference permission server. `cmake --install --prefix` writes an entry whose working
# directory is the prefix's text folder.
source "$(dirname "$0")/../lib.sh"
build=$(realpath "$1")
scratch=$(e2e_scratch_dir)

# --- the package -------------------------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    e2e_fail "cpack -G DEB failed"
}
deb=$(find "$scratch/package" -maxdepth 1 -name 'kelvaro_*.deb' | head -n1)
[[ -n "$deb" ]] || e2e_fail "no package made"
control=$(dpkg-deb -f "$deb" Package Version Depends Maintainer Description)
e2e_log "package $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6core6 qt6-qpa-plugins; do
    [[ "$depends" == *"$needed"* ]] || e2e_fail "the package does not depend on $needed: $depends"
done
[[ -n "$(dpkg-deb -f "$deb" Maintainer)" ]] || e2e_fail "no maintainer: $control"

root=$scratch/root
dpkg-deb -x "$deb" "$root" || e2e_fail "the package does not unpack"
for file in usr/bin/kelvaro usr/libexec/kelvaro/kelvaro usr/share/applications/kelvaro.desktop \
    usr/share/icons/hicolor/scalable/apps/kelvaro.svg \
    usr/share/kelvaro/EULA_english.txt usr/share/kelvaro/EULA_danish.txt \
    usr/share/kelvaro/HelpLink_english.txt usr/share/kelvaro/HelpLink_danish.txt; do
    [[ -f "$root/$file" ]] || e2e_fail "the package lacks /$file"
done
for file in usr/bin/kelvaro usr/libexec/kelvaro/kelvaro usr/bin/kelvaro-unlock; do
    [[ -x "$root/$file" ]] || e2e_fail "/$file is not executable"
done

entry=$root/usr/share/applications/kelvaro.desktop
entry_value() { sed -n "s/^$1=//p" "$2" | head -n1; }
[[ $(entry_value Exec "$entry") == kelvaro ]] || e2e_fail "Exec is not kelvaro"
[[ $(entry_value Icon "$entry") == kelvaro ]] || e2e_fail "Icon is not kelvaro"
[[ $(entry_value Type "$entry") == Application ]] || e2e_fail "Type is not Application"
workdir=$(entry_value Path "$entry")
[[ "$workdir" == /usr/share/kelvaro ]] || e2e_fail "the entry's Path is '$workdir'"

# --- the prefix install --------------------------------------------------------------------
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log" >&2
    e2e_fail "cmake --install failed"
}
prefix_workdir=$(entry_value Path "$prefix/share/applications/kelvaro.desktop")
[[ "$prefix_workdir" == "$prefix/share/kelvaro" ]] ||
    e2e_fail "the prefix entry's Path is '$prefix_workdir'"
[[ -f "$prefix_workdir/EULA_english.txt" && -x "$prefix/bin/kelvaro" &&
    -x "$prefix/libexec/kelvaro/kelvaro" && -x "$prefix/bin/kelvaro-unlock" ]] ||
    e2e_fail "the prefix install lacks the program, its commands or its texts"

# --- the installed kelvaro-unlock ----------------------------------------------------------
unlock=$root/usr/bin/kelvaro-unlock
version=$("$unlock" --version) || e2e_fail "kelvaro-unlock --version failed"
[[ "$version" =~ ^kelvaro-unlock\ \(Kelvaro\)\ [0-9]+(\.[0-9]+){3}$ ]] ||
    e2e_fail "kelvaro-unlock --version says '$version'"
"$build/bin/kelvaro-sample-pdf" --duid KV-1 --svid 12_0A1B-2C3D "$scratch/document.pdf" \
    >/dev/null || e2e_fail "no sample document"
printf 'guid 0A1B-2C3D 0\n' >"$scratch/catalogue"
"$build/bin/kelvaro-permission-server" --port 0 --catalogue "$scratch/catalogue" \
    --log "$scratch/server.log" >"$scratch/server.out" 2>&1 &
e2e_track $!
e2e_wait_for 30 grep -q '^listening on ' "$scratch/server.out" ||
    e2e_fail "the permission server did not start"
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]\+\)$/\1/p' "$scratch/server.out")
status=0
KELVARO_PERMISSION_SERVER=http://127.0.0.1:$port "$unlock" "$scratch/document.pdf" \
    >"$scratch/unlock.out" 2>&1 || status=$?
[[ $status -eq 0 && "$(tail -n1 "$scratch/unlock.out")" == "1 unlocked, 0 failed" ]] || {
    cat "$scratch/unlock.out" >&2
    e2e_fail "the package's kelvaro-unlock did not unlock the document (status $status)"
}
grep -q 'GUID=0A1B-2C3D' "$scratch/server.log" || e2e_fail "the server saw no unlock request"
e2e_log "the package's kelvaro-unlock unlocked a document"

# --- the installed program -----------------------------------------------------------------
e2e_start_xvfb
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config KELVARO_NETWORK_STATE=offline
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$scratch/elsewhere"

# run_and_snapshot WHAT DIR SNAPSHOT COMMAND...: starts COMMAND in DIR with the package's
# bin/ first on the PATH, leaves a snapshot of its window in SNAPSHOT, checks that the program
# ran in the working folder given in $expected_cwd, and ends it.
run_and_snapshot()
{
    local what=$1 dir=$2 shot=$3
    shift 3
    local log=$scratch/$(basename "$shot" .png).log
    (cd "$dir" && PATH="$root/usr/bin:$PATH" exec "$@") >"$log" 2>&1 &
    local pid=$!
    e2e_track "$pid"
    local window
    window=$(e2e_wait_window '^Kelvaro$' 60) || {
        cat "$log" >&2
        e2e_fail "$what: no window"
    }
    [[ $(readlink "/proc/$pid/cwd") == "$expected_cwd" ]] ||
        e2e_fail "$what: runs in $(readlink "/proc/$pid/cwd"), not in $expected_cwd"
    sleep 3
    kill -0 "$pid" 2>/dev/null || {
        cat "$log" >&2
        e2e_fail "$what: the program ended"
    }
    import -window "$window" "$shot" 2>/dev/null || e2e_fail "$what: no snapshot of window $window"
    kill "$pid"
    # The next start must not find this copy still running.
    e2e_wait_exit "$pid" 10 >/dev/null || e2e_fail "$what: the program did not end"
    e2e_log "$what: ran in $expected_cwd"
}

# Pixels that differ between two snapshots beyond a blinking cursor's few.
differing()
{
    e2e_differing_pixels "$1" "$2" 10% || e2e_fail "could not compare $1 and $2"
}

# As the desktop starts it: the command, in the entry's working directory.
expected_cwd=$root$workdir
run_and_snapshot "started as the desktop starts it" "$root$workdir" "$scratch/entry.png" kelvaro
# Typed in a terminal elsewhere: the command still runs the program among its texts.
run_and_snapshot "the command started elsewhere" "$scratch/elsewhere" "$scratch/command.png" \
    kelvaro
# The program itself, elsewhere: it looks its texts up in the working folder and finds none.
expected_cwd=$scratch/elsewhere
run_and_snapshot "the program started elsewhere" "$scratch/elsewhere" "$scratch/program.png" \
    "$root/usr/libexec/kelvaro/kelvaro"

same=$(differing "$scratch/entry.png" "$scratch/command.png")
other=$(differing "$scratch/entry.png" "$scratch/program.png")
e2e_log "pixels that differ: command elsewhere $same, program without its texts $other"
((same < 200)) || e2e_fail "the command started elsewhere does not show what the desktop's start shows"
((other > 1000)) || e2e_fail "the window looks the same with and without its texts"
e2e_log "ok"
