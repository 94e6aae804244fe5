#!/usr/bin/env bash
# unlock-tool.sh UNLOCK SERVER SAMPLE-PDF [WINE-RUN]
#
# kelvaro-unlock against the reference permission server, on a folder of sample documents: one
# the server knows by its GUID, one it knows by its document ID and this machine's identifiers,
# one without a document ID, one it refuses, and a file that is no document of the publisher's.
# The lines printed, the exit status and the requests the server receives are the same on every
# platform; with WINE-RUN the Windows programs run under Wine, in a prefix of the test's own, and
# the requests carry the identifiers Windows reports for it.
source "$(dirname "$0")/../lib.sh"

unlock=$1 serverProgram=$2 samplePdf=$3 wine_run=${4:-}

work=$(e2e_scratch_dir)
docs=$work/docs
mkdir -p "$docs"
if [[ -n "$wine_run" ]]; then
    e2e_wine_prefix "$wine_run"
    # inFolder FOLDER PROGRAM ARGUMENT...: runs a program in FOLDER.
    inFolder()
    {
        local folder=$1 program=$2
        shift 2
        (cd "$folder" && exec timeout 120 wine "$program" "$@")
    }
    folder=$(e2e_windows_path "$docs") || e2e_fail "no Windows path for the documents"
    # The tool prints paths with "/", which Windows takes as well: its escaping would double
    # every "\".
    shownFolder=${folder//\\//}
else
    inFolder()
    {
        local folder=$1
        shift
        (cd "$folder" && exec timeout 120 "$@")
    }
    folder=$docs shownFolder=$docs
fi
e2e_machine_ids
[[ -n "$E2E_DISK_ID" ]] || {
    e2e_log "SKIPPED: no volume serial here"
    exit 77
}

sample() { inFolder "$docs" "$samplePdf" "$@" || e2e_fail "sample document $*"; }
sample --duid DOC-A --svid 12_GUID-A "a guid.pdf"
sample --duid DOC-B --svid 12 "b identifiers.pdf"
sample --svid 12_GUID-C "c no document id.pdf"
sample --duid DOC-D --svid 12_GUID-D "d refused.pdf"
sample "e plain.pdf"
printf 'guid GUID-A 0\ndoc DOC-B %s %s %s 10\n' "$E2E_DISK_ID" "$E2E_USER_ID" "$E2E_HOST_ID" \
    >"$work/catalogue"

theServer() { inFolder "$work" "$serverProgram" "$@"; }
e2e_start_permission_server theServer "$work" 0 --catalogue catalogue --log requests.log ||
    e2e_fail "the reference server did not start"

rc=0
KELVARO_PERMISSION_SERVER=http://127.0.0.1:$E2E_SERVER_PORT inFolder "$work" "$unlock" "$folder" \
    >"$work/out" 2>"$work/err" || rc=$?
kill "$E2E_SERVER_PID" 2>/dev/null
wait "$E2E_SERVER_PID" 2>/dev/null

analyzed=$'Analyzing the document....\nFinished analyzing the document.'
communicated=$'Communicating with the permission server hosted by Quorvane Foundation....
Finished communicating with the permission server hosted by Quorvane Foundation....'
collected=$'Collecting machine information....\nFinished collecting machine information.'
c="$shownFolder/c no document id.pdf"
expected="Now processing document \"a guid.pdf\"
$analyzed
$communicated
Now processing document \"b identifiers.pdf\"
$analyzed
$collected
$communicated
Now processing document \"c no document id.pdf\"
Analyzing the document....
The document \"$c\" has not been encrypted by Quorvane Foundation
Now processing document \"d refused.pdf\"
$analyzed
$communicated
$c: No document ID found in the document
$shownFolder/d refused.pdf: The DRM server was unable to unlock the license for the document    Document ID: GUID-D
2 unlocked, 2 failed"
expectedRequests="GET /?Request=Unlock&GUID=GUID-A HTTP/1.1
GET /?Request=Unlock&DocID=DOC-B&DiskID=$E2E_DISK_ID&UserID=$E2E_USER_ID&HostID=$E2E_HOST_ID HTTP/1.1
GET /?Request=Unlock&GUID=GUID-D HTTP/1.1"

out=$(tr -d '\r' <"$work/out")
requests=$(cut -f1 "$work/requests.log" | tr -d '\r')
if [[ "$out" != "$expected" ]]; then
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$out") >&2
    e2e_fail "other lines printed (above: expected, below: printed)"
fi
[[ "$requests" == "$expectedRequests" ]] ||
    e2e_fail "the server saw other requests:"$'\n'"$requests"
((rc == 1)) || e2e_fail "exit status $rc, not 1: $(cat "$work/err")"
[[ ! -s "$work/err" ]] || e2e_fail "printed on stderr: $(cat "$work/err")"
e2e_log "PASS"
