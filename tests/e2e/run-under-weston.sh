#!/usr/bin/env bash
# run-under-weston.sh PROGRAM [ARGS...]: runs PROGRAM on a private headless Wayland compositor
# (weston) on Qt's Wayland platform; its exit code is ours.
source "$(dirname "$0")/lib.sh"
e2e_start_weston
"$@"
exit $?
