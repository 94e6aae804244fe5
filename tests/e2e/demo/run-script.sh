#!/usr/bin/env bash
# run-script.sh SOURCE_ROOT SAMPLE_PDF: scripts/run starts its permission server in the background
# and waits for the port it announces, however late the server's output file appears; a server
# that ends without announcing one is reported. Runs a copy of the script in a scratch checkout
# with stand-ins for the server and the program, so the real build/demo is left alone.
source "$(dirname "$0")/../lib.sh"
source_root=$1
sample_pdf=$2

scratch=$(e2e_scratch_dir)
checkout=$scratch/checkout
mkdir -p "$checkout/scripts" "$checkout/resources" "$scratch/bin"
cp "$source_root/scripts/run" "$checkout/scripts/run"
cp "$source_root/CMakeLists.txt" "$checkout/CMakeLists.txt"
ln -s "$sample_pdf" "$scratch/bin/kelvaro-sample-pdf"

# The program: notes the server address it was given.
cat >"$scratch/bin/kelvaro" <<'STUB'
#!/usr/bin/env bash
printf '%s\n' "$KELVARO_PERMISSION_SERVER" >"$E2E_RECORD"
STUB

# late: the output file is gone for a second, then the announcement appears.
# silent: ends at once without a word.
cat >"$scratch/bin/kelvaro-permission-server" <<'STUB'
#!/usr/bin/env bash
case $E2E_SERVER in
late)
    out=$(readlink "/proc/$$/fd/1")
    rm -f -- "$out"
    sleep 1
    printf 'listening on 127.0.0.1:4321\n' >"$out"
    exec sleep 60
    ;;
silent) exit 3 ;;
esac
STUB
chmod +x "$scratch/bin/kelvaro" "$scratch/bin/kelvaro-permission-server"

run_demo()
{
    E2E_SERVER=$1 E2E_RECORD=$scratch/record KELVARO_BUILD_DIR=$scratch DISPLAY=:e2e \
        timeout 60 bash "$checkout/scripts/run" >"$scratch/out" 2>"$scratch/err"
}

status=0
run_demo late || status=$?
[[ $status -eq 0 && -s "$scratch/record" ]] || {
    cat "$scratch/out" "$scratch/err" >&2
    e2e_fail "late announcement: status $status"
}
[[ "$(cat "$scratch/record")" == "http://127.0.0.1:4321" ]] ||
    e2e_fail "the program was given '$(cat "$scratch/record")'"
e2e_log "late announcement: waited for it"

rm -f "$scratch/record"
status=0
run_demo silent || status=$?
[[ $status -eq 1 ]] || { cat "$scratch/err" >&2; e2e_fail "silent server: status $status"; }
grep -q "ended before it announced its port" "$scratch/err" || e2e_fail "no clear message"
[[ ! -e "$scratch/record" ]] || e2e_fail "the program ran without a server"
e2e_log "silent server: reported"
