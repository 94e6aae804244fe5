#!/usr/bin/env bash
# run-under-xvfb.sh PROGRAM [ARGS...]: runs PROGRAM on a private X server; its exit code is ours.
# With WINEPREFIX set (a Windows program under the Windows stage's shared Wine server, one such
# test at a time), the prefix's desktop of an earlier program ends first: joined, it would put
# this program's windows on that program's display, which is gone.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../support/wine-desktop.sh"
[[ -n ${WINEPREFIX:-} ]] && end_wine_desktop
e2e_start_xvfb
"$@"
exit $?
