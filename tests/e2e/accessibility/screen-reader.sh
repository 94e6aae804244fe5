#!/usr/bin/env bash
# screen-reader.sh KELVARO SERVER SAMPLE_PDF RESOURCES DRM_LINK
# (run by with-accessibility-bus.sh)
#
# The program as a screen reader meets it: the real program runs with its accessibility bridge
# on, and screen-reader.py walks its tree over the accessibility bus as a screen reader does.
# The bar's buttons are found by their captions, the Help button is pressed through its action,
# and on the help page the five links are found by their texts, each a link with a press action;
# pressing the first hands DRM_LINK to the desktop, pressing the last opens the about box.

source "$(dirname "$0")/../lib.sh"

kelvaro=$1 server=$2 samplePdf=$3 resources=$4 drmLink=$5
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

[[ -n "${DISPLAY:-}" && -n "${QT_LINUX_ACCESSIBILITY_ALWAYS_ON:-}" ]] ||
    e2e_fail "run me through with-accessibility-bus.sh"
for need in "$python" xdotool; do
    command -v "$need" >/dev/null || e2e_fail "$need is missing: run scripts/install-deps"
done
"$python" -c 'import pyatspi' 2>/dev/null || e2e_fail "pyatspi is missing: run scripts/install-deps"

work=$(e2e_scratch_dir)
mkdir -p "$work/documents" "$work/home" "$work/config/Quorvane" "$work/bin" ||
    e2e_fail "scratch folders"
export HOME=$work/home XDG_CONFIG_HOME=$work/config

"$samplePdf" --duid KV-DOC-0001 --svid 12_0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D \
    "$work/documents/guide.pdf" >/dev/null || e2e_fail "sample document"
e2e_start_permission_server "$server" "$work" 0 --client-version 2.0.0.1065 \
    --log "$work/server.log" ||
    e2e_fail "the reference server did not start"

# Records what the program hands to the desktop instead of opening it.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened.log" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

printf '[Relicor]\nLastDirectory="%s"\n' "$(sed 's/[\\"]/\\&/g' <<<"$work/documents")" \
    >"$work/config/Quorvane/Relicor.conf"
(
    cd "$resources" || exit 1
    exec env PATH="$work/bin:$PATH" KELVARO_NETWORK_STATE=online \
        KELVARO_PERMISSION_SERVER="http://127.0.0.1:$E2E_SERVER_PORT" "$kelvaro"
) >"$work/kelvaro.out" 2>&1 &
kelvaroPid=$!
e2e_track "$kelvaroPid"

if ! "$python" "$here/screen-reader.py" --pid "$kelvaroPid" --opened "$work/opened.log" \
    --drm-link "$drmLink"; then
    e2e_log "program output:" && cat "$work/kelvaro.out" >&2
    e2e_fail "the screen reader's view is not as it should be"
fi
kill -0 "$kelvaroPid" 2>/dev/null || e2e_fail "the program ended on its own"
e2e_log "passed"
