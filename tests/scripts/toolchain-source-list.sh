#!/usr/bin/env bash
# toolchain-source-list.sh WINDOWS_TOOLCHAIN
#
# The deb-src list through which the Windows toolchain fetches Qt's source, made from apt sources
# of each shape a Debian machine has them in: one-line entries only, deb822 files only (Debian
# 12's container and cloud images), both, none; Signed-By as a path and as an embedded key;
# several URIs, suites and components. Each case is a fake /etc/apt; the list made from it is
# read back by apt itself, so a list apt would read differently, or not at all, fails the case.
set -uo pipefail
toolchain=$(realpath "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-source-list.XXXXXX") || exit 1
trap 'rm -rf -- "$scratch"' EXIT
failures=0

fail()
{
    printf 'FAIL %s: %s\n' "$case_name" "$*" >&2
    failures=$((failures + 1))
}

# new_case NAME: a fresh fake /etc/apt in $etc, and the folder the list goes into in $out.
new_case()
{
    case_name=$1
    etc=$scratch/$1/etc out=$scratch/$1/out
    mkdir -p "$etc/sources.list.d" "$out"
}

# write FILE: FILE (relative to the fake /etc/apt) gets standard input.
write() { cat >"$etc/$1"; }

# make_list: runs the toolchain script's list making on the case's fake /etc/apt; its stderr is in
# $scratch/stderr.
make_list() { "$toolchain" --source-list "$out" "$etc" 2>"$scratch/stderr"; }

# what_apt_reads: the index targets apt reads from the list made, "TYPE URI SUITE COMPONENT" a line.
what_apt_reads()
{
    mkdir -p "$out/lists/partial"
    apt-get -o "Dir::Etc::SourceList=$out/sources.list" \
        -o "Dir::Etc::SourceParts=$out/sources.list.d" -o "Dir::State::Lists=$out/lists" \
        indextargets --no-release-info --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' \
        2>"$scratch/apt-stderr" | sort -u
    [[ ! -s $scratch/apt-stderr ]] || {
        fail "apt says: $(cat "$scratch/apt-stderr")"
        return 1
    }
}

# signers: the keys the entries made name (signed-by= options, Signed-By fields' first lines).
signers()
{
    cat "$out/sources.list" "$out"/sources.list.d/* 2>/dev/null |
        grep -oiE 'signed-by=[^] ]+|^Signed-By:.*' | sed -E 's/^signed-by(=|:[[:space:]]*)//I' |
        sort -u
}

# expect_list TARGETS SIGNERS: the list is made, apt reads exactly TARGETS from it (sorted lines),
# and its entries name exactly SIGNERS.
expect_list()
{
    local targets=$1 signed=$2
    make_list || {
        fail "no list: $(cat "$scratch/stderr")"
        return
    }
    local read_back
    read_back=$(what_apt_reads) || return
    [[ $read_back == "$(sort -u <<<"$targets")" ]] ||
        fail "apt reads"$'\n'"$read_back"$'\n'"instead of"$'\n'"$targets"
    [[ $(signers) == "$(sort -u <<<"$signed")" ]] ||
        fail "the entries name the keys '$(signers)', not '$signed'"
}

# expect_no_list: making the list fails and says why.
expect_no_list()
{
    if make_list; then
        fail "a list was made: $(cat "$out/sources.list" "$out"/sources.list.d/* 2>/dev/null)"
    elif ! grep -q 'no deb entries in the apt sources' "$scratch/stderr"; then
        fail "it failed without saying why: $(cat "$scratch/stderr")"
    fi
}

debian=http://deb.debian.org/debian
security=http://deb.debian.org/debian-security
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# --- one-line entries only -----------------------------------------------------------------------
new_case one-line-only
write sources.list <<EOF2
# the main archive
deb $debian bookworm main contrib

  deb	$security bookworm-security main # indented, a tab, a comment
#deb http://commented.example/debian bookworm main
deb-src $debian bookworm main contrib
EOF2
write sources.list.d/extra.list <<'EOF2'
deb [arch=amd64 signed-by=/usr/share/keyrings/extra.gpg] http://extra.example/apt stable main
EOF2
write sources.list.d/ignored.list.disabled <<'EOF2'
deb http://ignored.example/debian bookworm main
EOF2
expect_list "deb-src $debian/ bookworm main
deb-src $debian/ bookworm contrib
deb-src $security/ bookworm-security main
deb-src http://extra.example/apt/ stable main" /usr/share/keyrings/extra.gpg

# --- deb822 only, no sources.list at all: Debian 12's images ---------------------------------------
new_case deb822-only
write sources.list.d/debian.sources <<EOF2
Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: $debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb
# http://snapshot.debian.org/archive/debian-security/20250520T000000Z
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: $keyring
EOF2
expect_list "deb-src $debian/ bookworm main
deb-src $debian/ bookworm-updates main
deb-src $security/ bookworm-security main" "$keyring"

# --- both, with the fields' other spellings and paragraphs that give nothing ---------------------
new_case both
write sources.list <<EOF2
deb $debian bookworm main
EOF2
write sources.list.d/debian.sources <<EOF2
types: deb deb-src
uris: $security
suites: bookworm-security
components: main
signed-by: $keyring

Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: something-else
URIs: http://other.example/debian
Suites: bookworm
Components: main
EOF2
write sources.list.d/nodesource.sources <<'EOF2'
Types: deb
URIs: https://deb.nodesource.com/node_20.x
Suites: nodistro
Components: main
Architectures: amd64
Signed-By: /usr/share/keyrings/nodesource.gpg
EOF2
expect_list "deb-src $debian/ bookworm main
deb-src $security/ bookworm-security main
deb-src https://deb.nodesource.com/node_20.x/ nodistro main" "$keyring
/usr/share/keyrings/nodesource.gpg"

# --- several URIs, suites and components -----------------------------------------------------------
new_case several
write sources.list.d/mirrors.sources <<'EOF2'
Types: deb
URIs: http://a.example/debian http://b.example/debian
Suites: bookworm bookworm-updates bookworm-backports
Components: main contrib non-free non-free-firmware
EOF2
several=$(for uri in http://a.example/debian/ http://b.example/debian/; do
    for suite in bookworm bookworm-updates bookworm-backports; do
        for component in main contrib non-free non-free-firmware; do
            printf 'deb-src %s %s %s\n' "$uri" "$suite" "$component"
        done
    done
done)
expect_list "$several" ""

# --- Signed-By holding the key itself, a folded field ---------------------------------------------
new_case embedded-key
write sources.list.d/vendor.sources <<'EOF2'
Types: deb
URIs: http://vendor.example/apt
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZJ1bKhYJKwYBBAHaRw8BAQdAq3Kx0xZ0cQ4yQ0k2k0lXc2ZHb2ZlbHZhcm8K
 =abcd
 -----END PGP PUBLIC KEY BLOCK-----
EOF2
expect_list "deb-src http://vendor.example/apt/ stable main" ""
diff <(sed -n '/^Signed-By:/,$p' "$etc/sources.list.d/vendor.sources") \
    <(sed -n '/^Signed-By:/,$p' "$out/sources.list.d/vendor.sources" 2>/dev/null) >&2 ||
    fail "the embedded key did not come through whole"

# --- nothing to fetch from ---------------------------------------------------------------------------
new_case none
expect_no_list

new_case nothing-usable
write sources.list <<'EOF2'
# deb http://commented.example/debian bookworm main
EOF2
write sources.list.d/off.sources <<'EOF2'
Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no
EOF2
expect_no_list

# --- a list made before is replaced, not added to --------------------------------------------------
new_case made-again
write sources.list.d/first.sources <<EOF2
Types: deb
URIs: $debian
Suites: bookworm
Components: main
EOF2
make_list || fail "no first list: $(cat "$scratch/stderr")"
rm "$etc/sources.list.d/first.sources"
write sources.list <<EOF2
deb $security bookworm-security main
EOF2
expect_list "deb-src $security/ bookworm-security main" ""

if ((failures > 0)); then
    printf '%d case(s) failed\n' "$failures" >&2
    exit 1
fi
echo "all cases passed"
