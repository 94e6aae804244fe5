#!/usr/bin/env bash
# run-under-xvfb.sh PROGRAM [ARGS...]: runs PROGRAM on a private X server; its exit code is ours.
source "$(dirname "$0")/lib.sh"
e2e_start_xvfb
"$@"
exit $?
