#!/usr/bin/env bash
# run-with-output-file.sh PROGRAM [ARGUMENT]...: runs PROGRAM with its output going to a file,
# printed when it ends; PROGRAM's exit status is ours.
#
# For test programs that start others through the shell: under Wine, what the shell starts (a
# handler, the desktop's process) inherits the program's output and may live on after it, as
# long as other programs use the Wine server. ctest waits for its output pipe to close, so it
# would wait for them; here it waits for the program alone.
log=$(mktemp "${TMPDIR:-/tmp}/kelvaro-output.XXXXXX") || exit 1
trap 'rm -f -- "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
cat -- "$log"
exit "$status"
