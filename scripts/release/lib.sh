# Sourced by the release scripts.

# release_source_date_epoch ROOT: exports SOURCE_DATE_EPOCH, the time every time stamp of a
# release comes from: as given, or else the date of the commit checked out in ROOT. Fails when
# neither is there (a tree without its history must be given the date).
release_source_date_epoch() {
    if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
        [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || {
            echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH is not a number of seconds" >&2
            return 1
        }
        export SOURCE_DATE_EPOCH
        return 0
    fi
    SOURCE_DATE_EPOCH=$(git -C "$1" log -1 --format=%ct 2>/dev/null) && [[ -n $SOURCE_DATE_EPOCH ]] || {
        echo "$1 is no git checkout: set SOURCE_DATE_EPOCH (the commit's date, in seconds)" >&2
        return 1
    }
    export SOURCE_DATE_EPOCH
}

# Debian packages whose versions shape a release's bytes, by platform.
release_linux_packages=(g++ gcc binutils libc6-dev cmake ninja-build qt6-base-dev
    qt6-base-dev-tools qt6-svg-dev libboost-dev dpkg-dev)
release_windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev qt6-base-dev-tools libboost-dev cmake
    ninja-build nsis python3-pefile osslsigncode)

# release_record ROOT DIR PLATFORM [TOOLCHAIN_DIR] -- FILE...: writes into DIR, the packages'
# folder, what the release was made with (BUILDINFO: the commit, SOURCE_DATE_EPOCH, the Debian
# package versions, for Windows the toolchain's origin and its archive's sha256) and the sha256 of
# each FILE (SHA256SUMS, names relative to DIR). A rebuild for comparison uses the same.
release_record() {
    local root=$1 dir=$2 platform=$3 toolchain=${4:-} packages p version
    shift 4
    [[ ${1:-} == -- ]] && shift
    if [[ $platform == windows ]]; then
        packages=("${release_windows_packages[@]}")
    else
        packages=("${release_linux_packages[@]}")
    fi
    {
        printf 'Kelvaro release, %s\n' "$platform"
        printf 'commit %s%s\n' "$(git -C "$root" rev-parse HEAD 2>/dev/null || echo unknown)" \
            "$(git -C "$root" diff --quiet HEAD 2>/dev/null || echo ' (with changes not committed)')"
        printf 'SOURCE_DATE_EPOCH %s (%s)\n' "$SOURCE_DATE_EPOCH" \
            "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')"
        if [[ -n $toolchain ]]; then
            printf 'toolchain %s\n' "$(sed -n 's/^made from //p' "$toolchain/recipe")"
        fi
        printf 'Debian packages:\n'
        for p in "${packages[@]}"; do
            version=$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null) || version="not installed"
            printf '  %s %s\n' "$p" "$version"
        done
    } >"$dir/BUILDINFO"
    local names=()
    for p in "$@"; do
        names+=("$(realpath --relative-to="$dir" "$p")")
    done
    (cd "$dir" && sha256sum -- "${names[@]}" >SHA256SUMS)
}
