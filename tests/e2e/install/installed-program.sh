#!/usr/bin/env bash
# installed-program.sh BUILD_DIR
#
# The Debian package builds from BUILD_DIR and unpacks into a scratch root; the program it
# installs, started as its desktop entry starts it (in the entry's working directory, found
# on the PATH), runs and shows the texts it finds there. `cmake --install --prefix` writes an
# entry whose working directory is the prefix's text folder.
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
for file in usr/bin/kelvaro usr/share/applications/kelvaro.desktop \
    usr/share/icons/hicolor/scalable/apps/kelvaro.svg \
    usr/share/kelvaro/EULA_english.txt usr/share/kelvaro/EULA_danish.txt \
    usr/share/kelvaro/HelpLink_english.txt usr/share/kelvaro/HelpLink_danish.txt; do
    [[ -f "$root/$file" ]] || e2e_fail "the package lacks /$file"
done
[[ -x "$root/usr/bin/kelvaro" ]] || e2e_fail "/usr/bin/kelvaro is not executable"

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
[[ -f "$prefix_workdir/EULA_english.txt" && -x "$prefix/bin/kelvaro" ]] ||
    e2e_fail "the prefix install lacks the program or its texts"

# --- the installed program, started as the desktop starts it --------------------------------
e2e_start_xvfb
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config KELVARO_NETWORK_STATE=offline
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

# start_installed DIR LOG: starts the unpacked program in DIR; sets started_pid.
start_installed()
{
    (cd "$1" && PATH="$root/usr/bin:$PATH" exec kelvaro) >"$2" 2>&1 &
    started_pid=$!
    e2e_track "$started_pid"
}

start_installed "$root$workdir" "$scratch/installed.log"
installed=$started_pid
window=$(e2e_wait_window '^Kelvaro$' 60) || {
    cat "$scratch/installed.log" >&2
    e2e_fail "the installed program shows no window"
}
[[ $(readlink "/proc/$installed/cwd") == "$root$workdir" ]] ||
    e2e_fail "the program does not run in the entry's working directory"
sleep 3
kill -0 "$installed" 2>/dev/null || {
    cat "$scratch/installed.log" >&2
    e2e_fail "the installed program ended"
}
e2e_log "installed program runs: pid $installed, window $window"

# The agreement shows on the first page. The same program started where its texts are not
# shows the load error there instead, so the two windows must look clearly different.
snapshot()
{
    import -window "$1" "$2" 2>/dev/null || e2e_fail "no snapshot of window $1"
}
snapshot "$window" "$scratch/with-texts.png"
kill "$installed"
e2e_wait_exit "$installed" 10 >/dev/null || e2e_fail "the installed program did not end"

mkdir -p "$scratch/elsewhere"
start_installed "$scratch/elsewhere" "$scratch/without-texts.log"
without=$started_pid
window=$(e2e_wait_window '^Kelvaro$' 60) || e2e_fail "the program started elsewhere shows no window"
sleep 2
snapshot "$window" "$scratch/without-texts.png"
kill "$without"

# Pixels that differ beyond a blinking cursor's few.
differing=$(compare -metric AE -fuzz 10% "$scratch/with-texts.png" "$scratch/without-texts.png" \
    null: 2>&1 | cut -d' ' -f1)
e2e_log "pixels that differ with and without the texts: $differing"
[[ "$differing" =~ ^[0-9]+$ ]] || e2e_fail "could not compare the snapshots: $differing"
((differing > 1000)) || e2e_fail "the window looks the same with and without its texts"
e2e_log "ok"
