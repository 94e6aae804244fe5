#!/usr/bin/env bash
# killed-test.sh WINE_RUN
#
# A Windows test that ctest ends by its timeout leaves no Wine server behind. ctest kills a test
# that runs out of time with SIGKILL: its traps never run, and the Wine server it started is no
# child of the test's, so ctest's kill does not reach it. Here a test made for the purpose (in a
# ctest project of its own) starts its Wine server as every Windows test does (lib.sh) and a
# Wine program that waits for ever, and runs out of time; every process of its Wine prefix must
# end soon after (the server's linger, E2E_WINE_SERVER_LINGER, and a margin).
source "$(dirname "$0")/../lib.sh"
wine_run=$(realpath "$1")
lib=$(realpath "$(dirname "$0")/../lib.sh")
scratch=$(e2e_scratch_dir)
prefix=$scratch/prefix
inner_timeout=30

# The processes that run in the prefix (Wine's server and programs, and the killed test's own
# shells), by their environment; read with the shell's builtins alone, which stays quick on a
# busy machine.
wine_processes()
{
    local proc entry environment
    for proc in /proc/[0-9]*; do
        mapfile -d '' environment 2>/dev/null <"$proc/environ" || continue
        for entry in "${environment[@]}"; do
            if [[ $entry == "WINEPREFIX=$prefix" ]]; then
                printf '%s\n' "${proc#/proc/}"
                break
            fi
        done
    done
}
no_wine_processes() { [[ -z $(wine_processes) ]]; }
# Whatever the outcome, nothing of the prefix outlives this test.
end_wine_processes()
{
    local pids
    pids=$(wine_processes)
    [[ -z $pids ]] || kill -9 $pids 2>/dev/null
}
trap 'end_wine_processes; e2e_cleanup' EXIT

# The prefix is made beforehand, so that the killed test's short time goes to its server and
# program; making it ends its first server (wineserver -w). In a subshell: this shell does not
# name the prefix.
(
    e2e_use_wine_prefix "$prefix"
    e2e_make_wine_prefix "$scratch/wine-prefix.log" "$wine_run" cmd /c exit
) || e2e_fail "no Wine prefix"
no_wine_processes || e2e_fail "Wine processes of the new prefix still run: $(wine_processes)"

# The killed test: lib.sh's Wine server, then a Wine program that waits for input that never
# comes; it says when the program runs, and then waits for ctest's kill.
project=$scratch/project
mkdir -p "$project" "$scratch/work"
cat >"$project/killed.sh" <<INNER
source "$lib"
e2e_use_wine_prefix "$prefix"
e2e_start_wine_server
cd "$scratch/work" || exit 1
sleep infinity | wine cmd /c "echo running>running.txt & pause" >/dev/null 2>&1 &
e2e_track \$!
e2e_wait_for 60 test -s running.txt || e2e_fail "the Wine program did not start"
touch "$scratch/holding"
wait
INNER
cat >"$project/CTestTestfile.cmake" <<CTEST
add_test(killed "bash" "$project/killed.sh")
set_tests_properties(killed PROPERTIES TIMEOUT "$inner_timeout")
CTEST

# What the killed test leaves in its TMPDIR (its root folder: no trap removes it) goes with this
# test's scratch folder.
mkdir -p "$scratch/tmp"
started=$SECONDS
TMPDIR=$scratch/tmp ctest --test-dir "$project" --output-on-failure >"$scratch/ctest.log" 2>&1 &&
    e2e_fail "the test meant to run out of time passed: $(cat "$scratch/ctest.log")"
grep -q 'Timeout' "$scratch/ctest.log" || {
    cat "$scratch/ctest.log" >&2
    e2e_fail "the test meant to run out of time ended otherwise"
}
[[ -f $scratch/holding ]] || {
    cat "$scratch/ctest.log" >&2
    e2e_fail "the killed test never had its Wine program running"
}
killed_at=$SECONDS
# The server lingers after the kill: what follows would prove nothing if it were gone already.
left=$(wine_processes | wc -l)
((left > 0)) || e2e_fail "no Wine process of the killed test was left to end"
e2e_log "ctest killed the test after $((killed_at - started)) s; $left Wine processes were left"
e2e_wait_for $((E2E_WINE_SERVER_LINGER + 30)) no_wine_processes || {
    ps -o pid,etimes,args -p "$(wine_processes | paste -sd,)" >&2
    e2e_fail "Wine processes of the killed test still run $((SECONDS - killed_at)) s after its end"
}
e2e_log "the killed test's Wine server and programs ended $((SECONDS - killed_at)) s after it"
