#!/usr/bin/env bash
# with-accessibility-bus.sh COMMAND [ARGS...]: runs COMMAND as a screen reader's desktop would
# have it: on a private X server and a private session bus, with the desktop's accessibility bus
# on them and Qt's accessibility always on. Its exit code is ours; all it started ends with it.

# Everything runs inside a session bus of its own, which ends with this script.
if [[ -z "${E2E_IN_SESSION_BUS:-}" ]]; then
    command -v dbus-run-session >/dev/null ||
        { echo "[e2e] FAIL: dbus-run-session is missing: run scripts/install-deps" >&2 && exit 1; }
    E2E_IN_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../lib.sh"

launcher=/usr/libexec/at-spi-bus-launcher
[[ -x "$launcher" ]] || e2e_fail "$launcher is missing: run scripts/install-deps"

e2e_start_xvfb
bus=$(e2e_scratch_dir)
# Its socket goes into this test's own runtime folder.
"$launcher" --launch-immediately >"$bus/launcher.log" 2>&1 &
e2e_track $!
# Until the launcher owns its name, the session bus would start a second one of its own.
accessibilityBusUp()
{
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
e2e_wait_for 20 accessibilityBusUp || {
    cat "$bus/launcher.log" >&2
    e2e_fail "the accessibility bus did not start"
}

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
status=$?
((status == 0)) || { e2e_log "accessibility bus:" && cat "$bus/launcher.log" >&2; }
exit "$status"
