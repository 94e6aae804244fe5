#!/usr/bin/env bash
# guard-deb.sh CPACK_CONFIG BUILD_DIR SOURCE_DIR
#
# The cheap check of the Debian package (the full one is scripts/compare-builds): made by cpack
# as scripts/package makes it, with SOURCE_DATE_EPOCH (the commit's date, or as given), it
# holds no path of the build or source folder in any file, and every member of its archives
# bears SOURCE_DATE_EPOCH as its time.
source "$(dirname "$0")/../e2e/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/release/lib.sh"
config=$1 build_dir=$2 source_dir=$3
release_source_date_epoch "$source_dir" || e2e_fail "no SOURCE_DATE_EPOCH"
scratch=$(e2e_scratch_dir)
cpack --config "$config" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    e2e_fail "cpack failed"
}
debs=("$scratch"/package/kelvaro_*_amd64.deb)
[[ -f ${debs[0]} ]] || e2e_fail "cpack made no package"
dpkg-deb -x "${debs[0]}" "$scratch/root" || e2e_fail "the package cannot be unpacked"
mapfile -t files < <(find "$scratch/root" -type f)
((${#files[@]} > 0)) || e2e_fail "the package holds no files"
/usr/bin/python3 "$here/paths.py" "$build_dir" "$source_dir" -- "${files[@]}" ||
    e2e_fail "a packaged file holds a build machine's path"
for part in --fsys-tarfile --ctrl-tarfile; do
    dpkg-deb "$part" "${debs[0]}" | /usr/bin/python3 -c '
import sys, tarfile
epoch = int(sys.argv[1])
wrong = [(m.name, m.mtime) for m in tarfile.open(fileobj=sys.stdin.buffer, mode="r|") if m.mtime != epoch]
for name, mtime in wrong:
    print(f"{name}: time {mtime}, not SOURCE_DATE_EPOCH {epoch}", file=sys.stderr)
sys.exit(1 if wrong else 0)' "$SOURCE_DATE_EPOCH" || e2e_fail "a member of the package ($part) has another time"
done
e2e_log "passed"
