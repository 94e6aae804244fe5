#!/usr/bin/env bash
# files-in-use.sh SETUP.exe PROGRAMS_DIR SOURCE_DIR FILE_HOLDER.exe WINE_RUN
#
# A file of the installation that another program holds (as a virus scanner or a running
# kelvaro-unlock.exe holds it) is never reported as success: under Wine, in a prefix of the
# test's own, with every installed file marked first so that old and new can be told apart,
#   - held: the silent setup program ends with status 2 and every file is the old one;
#   - held: the uninstaller run in place (_?=) ends with status 2 and every file is still there;
#   - let go: the same setup command ends with status 0 and every file is the new one;
#   - let go: the same uninstall command ends with status 0 and removes every file but its own.
# The uninstaller it writes carries the setup program's manifest.
source "$(dirname "$0")/../lib.sh"
setup=$(realpath "$1")
programs=$(realpath "$2")
source_dir=$(realpath "$3")
holder=$(realpath "$4")
wine_run=$(realpath "$5")
scratch=$(e2e_scratch_dir)
user=$(id -un)

e2e_wine_prefix "$wine_run"
dir="C:\\users\\$user\\AppData\\Local\\Programs\\Kelvaro"
installed=$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Kelvaro
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaro'

# run_status SECONDS PROGRAM ARGUMENTS...: the Windows program's exit status.
run_status()
{
    local seconds=$1 status=0
    shift
    timeout "$seconds" wine "$@" >>"$scratch/wine.log" 2>&1 || status=$?
    printf '%s\n' "$status"
}

# The files of an installation, one name a line, sorted.
listing() { (cd "$installed" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort); }

status=$(run_status 300 "$setup" /S)
((status == 0)) || e2e_fail "the first silent install ended with status $status"
files=$(listing)
grep -qx kelvaro-unlock.exe <<<"$files" || e2e_fail "nothing installed: $files"
# The uninstaller the setup program wrote declares what the setup program does.
/usr/bin/python3 "$(dirname "$0")/../windows/manifests.py" installer "$installed/uninstall.exe" >&2 ||
    e2e_fail "the uninstaller's manifest"

# mark: every installed file gets a mark at its end (the programs are not run meanwhile), and
# its checksum is kept: "old" is a file with the mark and that checksum.
mark()
{
    local file
    for file in $(listing); do
        printf '\r\nmarked as old by the test\r\n' >>"$installed/$file"
    done
    (cd "$installed" && sha256sum $(listing)) >"$scratch/old.sums"
}
# expect_old WHAT: the installation is the marked one, file for file, and nothing else.
expect_old()
{
    [[ "$(listing)" == "$files" ]] || e2e_fail "$1: the files are now: $(listing | tr '\n' ' ')"
    (cd "$installed" && sha256sum --quiet -c "$scratch/old.sums") >&2 ||
        e2e_fail "$1: not every file is the old one"
    timeout 30 wine reg query "$uninstall_key" /v DisplayName >/dev/null 2>&1 ||
        e2e_fail "$1: the uninstall entry has gone"
}
# expect_new WHAT: every file is the one the setup program carries, none is marked.
expect_new()
{
    [[ "$(listing)" == "$files" ]] || e2e_fail "$1: the files are now: $(listing | tr '\n' ' ')"
    local file
    for file in kelvaro.exe kelvaro-unlock.exe kelvaro-scan.exe; do
        cmp -s "$programs/$file" "$installed/$file" || e2e_fail "$1: $file is not the new one"
    done
    for file in $(cd "$installed" && ls EULA_*.txt HelpLink_*.txt); do
        cmp -s "$source_dir/resources/$file" "$installed/$file" || e2e_fail "$1: $file is not the new one"
    done
    ! grep -qa 'marked as old by the test' "$installed/uninstall.exe" ||
        e2e_fail "$1: uninstall.exe is the old one"
}

# hold FILE: a process of the prefix holds FILE of the installation, without sharing, until
# release.
hold()
{
    rm -f "$scratch/gate" "$scratch/holder.out"
    timeout 600 wine "$holder" "$dir\\$1" "$(timeout 30 winepath -w "$scratch/gate")" \
        >"$scratch/holder.out" 2>&1 &
    holder_pid=$!
    e2e_track "$holder_pid"
    e2e_wait_for 60 grep -qs '^held' "$scratch/holder.out" || {
        cat "$scratch/holder.out" >&2
        e2e_fail "the file holder did not start"
    }
}
release()
{
    touch "$scratch/gate"
    e2e_wait_exit "$holder_pid" 60 >/dev/null || e2e_fail "the file holder did not end"
}

mark
hold kelvaro-unlock.exe
status=$(run_status 300 "$setup" /S)
((status == 2)) || e2e_fail "install while kelvaro-unlock.exe is held: status $status, not 2"
expect_old "install while kelvaro-unlock.exe is held"
e2e_log "install while a file is held: status 2, every file the old one"

status=$(run_status 300 "$dir\\uninstall.exe" /S "_?=$dir")
((status == 2)) || e2e_fail "uninstall while kelvaro-unlock.exe is held: status $status, not 2"
expect_old "uninstall while kelvaro-unlock.exe is held"
e2e_log "uninstall while a file is held: status 2, every file still there"
release

status=$(run_status 300 "$setup" /S)
((status == 0)) || e2e_fail "install once the file is let go: status $status, not 0"
expect_new "install once the file is let go"
e2e_log "install once the file is let go: status 0, every file the new one"

status=$(run_status 300 "$dir\\uninstall.exe" /S "_?=$dir")
((status == 0)) || e2e_fail "uninstall once the file is let go: status $status, not 0"
# Run in place, the uninstaller's own file stays until the system allows its removal.
left=$(listing | grep -vx uninstall.exe)
[[ -z "$left" ]] || e2e_fail "uninstall once the file is let go left: $left"
! timeout 30 wine reg query "$uninstall_key" >/dev/null 2>&1 || e2e_fail "the uninstall entry is left"
e2e_log "uninstall once the file is let go: status 0, every file removed"
e2e_log "ok"
