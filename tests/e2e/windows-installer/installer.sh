#!/usr/bin/env bash
# installer.sh SETUP.exe PROGRAMS_DIR SOURCE_DIR SUPPORT_MAIL_ADDRESS MUTEX_HOLDER.exe ICON.ico
#              ARTEFACTS
#
# The setup program carries the version information and the program's icon (ICON.ico). The
# Windows installer under Wine, in a fresh prefix of its own: a silent install puts the
# programs and texts in the user's programs folder, a Start menu shortcut that starts the program
# in that folder, an uninstall entry and the two settings it owns; the installed programs run (the
# window shows the agreement in the installed language); a run while Kelvaro runs waits and fails
# without changing anything; installing again over it replaces the files; the registered quiet
# uninstall removes everything it installed and leaves the user's LastDirectory; Danish and
# another folder (/LANGUAGE=danish /D=) work the same. The keyboard walk through the pages leaves
# a screenshot of each page in ARTEFACTS.
source "$(dirname "$0")/../lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
setup=$(realpath "$1")
programs=$(realpath "$2")
source_dir=$(realpath "$3")
mail=$4
holder=$(realpath "$5")
icon=$(realpath "$6")
artefacts=$7
mkdir -p "$artefacts" || e2e_fail "cannot create $artefacts"
rm -f "$artefacts"/installer-*.png
scratch=$(e2e_scratch_dir)
# Wine names the Windows user after the Linux one.
user=$(id -un)

version=$(sed -n 's/^ *"fileVersion": *"\([0-9.]*\)".*/\1/p' "$source_dir/resources/version-record.json")
[[ -n "$version" ]] || e2e_fail "no file version in the version record"

# --- a Wine prefix of the test's own ------------------------------------------------------
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# Wine keeps its server's folder in TMPDIR: in the scratch folder, it goes with the test.
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"
wine_cleanup()
{
    timeout 30 wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
}
trap 'wine_cleanup; e2e_cleanup' EXIT

e2e_start_xvfb
# Wine draws on the X server; Qt inside the Windows programs uses its Windows platform.
unset QT_QPA_PLATFORM
e2e_make_wine_prefix "$scratch/wineboot.log" wineboot -i
e2e_log "Wine prefix made"

# wine_ok SECONDS PROGRAM ARGUMENTS...: runs a Windows program; its exit status is the program's.
wine_ok()
{
    local seconds=$1
    shift
    timeout "$seconds" wine "$@"
}
unix_path() { timeout 30 winepath -u "$1" 2>/dev/null; }

settings='HKCU\SOFTWARE\Quorvane\Relicor'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaro'
# reg_value KEY NAME: the value's data; fails when it is missing.
reg_value()
{
    local out
    out=$(timeout 30 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') || return 1
    sed -n "s/^ *$2 \{4\}REG_[A-Z_]* \{4\}//p" <<<"$out" | head -n1
    grep -q "^ *$2 \{4\}REG_" <<<"$out"
}
reg_type() { timeout 30 wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { print $2 }'; }
reg_key_exists() { timeout 30 wine reg query "$1" >/dev/null 2>&1; }

# The user's own setting, which no install or uninstall may touch.
last_directory='C:\users\Public\Documents'
wine_ok 30 reg add "$settings" /v LastDirectory /t REG_SZ /d "$last_directory" /f >/dev/null ||
    e2e_fail "could not set LastDirectory"
expect_last_directory()
{
    [[ "$(reg_value "$settings" LastDirectory)" == "$last_directory" ]] ||
        e2e_fail "$1: LastDirectory is '$(reg_value "$settings" LastDirectory)'"
}

programs_menu=$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/'Start Menu'/Programs
shortcut=$programs_menu/Kelvaro.lnk
default_dir="C:\\users\\$user\\AppData\\Local\\Programs\\Kelvaro"
texts=()
for pattern in EULA_ HelpLink_; do
    for file in "$source_dir"/resources/"$pattern"*.txt; do texts+=("$(basename "$file")"); done
done
((${#texts[@]} >= 4)) || e2e_fail "the texts in resources/ are missing"

# expect_installed WHAT DIR LANGUAGE: the programs, texts, shortcut, uninstall entry and settings
# of an installation in the Windows folder DIR, in LANGUAGE (english or danish).
expect_installed()
{
    local what=$1 dir=$2 language=$3 unix file
    unix=$(unix_path "$dir") || e2e_fail "$what: no Unix path for $dir"
    for file in kelvaro.exe kelvaro-unlock.exe kelvaro-scan.exe; do
        cmp -s "$programs/$file" "$unix/$file" || e2e_fail "$what: $file is not the built one"
    done
    for file in "${texts[@]}"; do
        cmp -s "$source_dir/resources/$file" "$unix/$file" || e2e_fail "$what: $file differs"
    done
    [[ -f "$unix/uninstall.exe" ]] || e2e_fail "$what: no uninstaller"

    [[ -f "$shortcut" ]] || e2e_fail "$what: no Start menu shortcut"
    local fields
    fields=$(python3 "$here/shortcut-fields.py" "$shortcut") || e2e_fail "$what: unreadable shortcut"
    grep -qxF "target=$dir\\kelvaro.exe" <<<"$fields" || e2e_fail "$what: shortcut: $fields"
    grep -qxF "workdir=$dir" <<<"$fields" || e2e_fail "$what: shortcut's working folder: $fields"

    local name expected
    while IFS='|' read -r name expected; do
        [[ "$(reg_value "$uninstall_key" "$name")" == "$expected" ]] ||
            e2e_fail "$what: uninstall entry $name is '$(reg_value "$uninstall_key" "$name")', not '$expected'"
    done <<EOT
DisplayName|Kelvaro
DisplayVersion|$version
Publisher|Quorvane Foundation
DisplayIcon|$dir\\kelvaro.exe,0
InstallLocation|$dir
UninstallString|"$dir\\uninstall.exe"
QuietUninstallString|"$dir\\uninstall.exe" /S
EOT
    # The size in KiB, as a DWORD; close to what the folder holds.
    local size files
    size=$(reg_value "$uninstall_key" EstimatedSize) || e2e_fail "$what: no EstimatedSize"
    files=$(du -sk --apparent-size "$unix" | cut -f1)
    ((size * 10 >= files * 9 && size * 10 <= files * 11)) ||
        e2e_fail "$what: EstimatedSize is $size KiB, the folder holds $files"

    for name in InstallLanguage SupportMailAddress; do
        [[ "$(reg_type "$settings" "$name")" == REG_SZ ]] || e2e_fail "$what: $name is not REG_SZ"
    done
    [[ "$(reg_value "$settings" InstallLanguage)" == "$language" ]] ||
        e2e_fail "$what: InstallLanguage is '$(reg_value "$settings" InstallLanguage)'"
    [[ "$(reg_value "$settings" SupportMailAddress)" == "$mail" ]] ||
        e2e_fail "$what: SupportMailAddress is '$(reg_value "$settings" SupportMailAddress)'"
    expect_last_directory "$what"
    e2e_log "$what: installed in $dir"
}

# expect_removed WHAT DIR: nothing of an installation in DIR is left but the user's LastDirectory.
expect_removed()
{
    local what=$1 unix
    unix=$(unix_path "$2")
    [[ ! -e "$unix" ]] || e2e_fail "$what: the folder is left: $(ls -A "$unix")"
    [[ ! -e "$shortcut" ]] || e2e_fail "$what: the shortcut is left"
    ! reg_key_exists "$uninstall_key" || e2e_fail "$what: the uninstall entry is left"
    local name
    for name in InstallLanguage SupportMailAddress; do
        ! reg_value "$settings" "$name" >/dev/null || e2e_fail "$what: $name is left"
    done
    expect_last_directory "$what"
    e2e_log "$what: removed"
}

# uninstall_quietly WHAT DIR: runs the registered quiet uninstall command, which copies the
# uninstaller away and returns at once; waits for the prefix's processes to end.
uninstall_quietly()
{
    local what=$1 dir=$2 command
    command=$(reg_value "$uninstall_key" QuietUninstallString) || e2e_fail "$what: no quiet uninstall"
    [[ "$command" == "\"$dir\\uninstall.exe\" /S" ]] || e2e_fail "$what: quiet uninstall is '$command'"
    wine_ok 120 "$dir\\uninstall.exe" /S || e2e_fail "$what: the uninstaller failed"
    timeout 120 wineserver -w || e2e_fail "$what: the uninstaller did not end"
}

# --- the setup program itself ---------------------------------------------------------------
info=$(timeout 60 x86_64-w64-mingw32-windres -i "$setup" -O rc 2>/dev/null) ||
    e2e_fail "the setup program's resources cannot be read"
for line in "FILEVERSION ${version//./, }" 'VALUE "ProductName", "Kelvaro"' \
    'VALUE "CompanyName", "Quorvane Foundation"' "VALUE \"FileVersion\", \"$version\""; do
    grep -qF "$line" <<<"$info" || e2e_fail "the setup program's version information lacks: $line"
done
[[ "$(basename "$setup")" == "kelvaro-$version-setup.exe" ]] || e2e_fail "named $(basename "$setup")"
timeout 60 x86_64-w64-mingw32-windres -i "$setup" -O res -o "$scratch/setup.res" 2>/dev/null ||
    e2e_fail "the setup program's resources cannot be compiled"
python3 "$here/icon-images.py" "$scratch/setup.res" "$icon" >&2 ||
    e2e_fail "the setup program does not carry the program's icon"

# --- an unknown language changes nothing ----------------------------------------------------
status=0
wine_ok 120 "$setup" /S /LANGUAGE=german || status=$?
((status == 4)) || e2e_fail "/LANGUAGE=german: exit status $status, not 4"
expect_removed "/LANGUAGE=german" "$default_dir"

# --- a silent install -----------------------------------------------------------------------
wine_ok 300 "$setup" /S || e2e_fail "the silent install failed ($?)"
expect_installed "silent install" "$default_dir" english
installed=$(unix_path "$default_dir")

unlock_version=$(wine_ok 60 "$default_dir\\kelvaro-unlock.exe" --version | tr -d '\r') ||
    e2e_fail "the installed kelvaro-unlock.exe --version failed"
[[ "$unlock_version" == "kelvaro-unlock (Kelvaro) $version" ]] ||
    e2e_fail "the installed kelvaro-unlock.exe --version says '$unlock_version'"
e2e_log "installed kelvaro-unlock.exe: $unlock_version"

# --- the installed program shows the agreement in the installed language --------------------
# Offline, with nobody at the server's address: the start asks no server.
export KELVARO_NETWORK_STATE=offline
export KELVARO_PERMISSION_SERVER=http://127.0.0.1:$(e2e_closed_port)
# snapshot WHAT UNIX_DIR SHOT: starts the installed kelvaro.exe in UNIX_DIR, as the shortcut
# starts it in its working folder, and leaves a snapshot of its window in SHOT.
snapshot()
{
    local what=$1 dir=$2 shot=$3 log=$scratch/$(basename "$3" .png).log pid window
    (cd "$dir" && exec timeout 120 wine "$program") >"$log" 2>&1 &
    pid=$!
    e2e_track "$pid"
    window=$(e2e_wait_window '^Kelvaro$' 60) || {
        cat "$log" >&2
        e2e_fail "$what: no window"
    }
    # A freshly mapped window can stand unpainted for a moment: time to draw, then a still one.
    sleep 2
    e2e_still_shot "$window" "$shot" || e2e_fail "$what: no still snapshot"
    kill "$pid"
    e2e_wait_exit "$pid" 30 >/dev/null || e2e_fail "$what: the program did not end"
    timeout 60 wineserver -w
}
# Pixels that differ between two snapshots beyond a cursor's few.
differing()
{
    e2e_differing_pixels "$1" "$2" 10% || e2e_fail "could not compare $1 and $2"
}
# shows_language WHAT LANGUAGE WORKDIR: the program started in the shortcut's working folder looks
# as it looks in a folder holding only that language's texts, and not as it looks without texts.
shows_language()
{
    local what=$1 language=$2 workdir=$3 only=$scratch/only-$2 empty=$scratch/no-texts
    mkdir -p "$only" "$empty"
    cp "$source_dir/resources/EULA_$language.txt" "$source_dir/resources/HelpLink_$language.txt" "$only/"
    snapshot "$what" "$(unix_path "$workdir")" "$scratch/$language-installed.png"
    snapshot "$what, only $language texts" "$only" "$scratch/$language-only.png"
    snapshot "$what, no texts" "$empty" "$scratch/$language-none.png"
    local same other
    same=$(differing "$scratch/$language-installed.png" "$scratch/$language-only.png")
    other=$(differing "$scratch/$language-installed.png" "$scratch/$language-none.png")
    e2e_log "$what: pixels that differ from the $language texts alone $same, from no texts $other"
    ((same < 200)) || e2e_fail "$what: the window does not show the $language agreement"
    ((other > 1000)) || e2e_fail "$what: the window looks the same without its texts"
}
program="$default_dir\\kelvaro.exe"
shows_language "started in the shortcut's folder" english "$default_dir"

# --- a running Kelvaro: a silent run waits, then fails and changes nothing ------------------
# A changed text shows whether the files were replaced.
printf 'stale\r\n' >"$installed/EULA_english.txt"
gate=$scratch/release-the-mutex
wine_ok 600 "$holder" "$(timeout 30 winepath -w "$gate")" >"$scratch/holder.out" 2>&1 &
holder_pid=$!
e2e_track "$holder_pid"
e2e_wait_for 60 grep -qs '^held' "$scratch/holder.out" || {
    cat "$scratch/holder.out" >&2
    e2e_fail "the mutex holder did not start"
}
status=0
wine_ok 300 "$setup" /S || status=$?
((status == 3)) || e2e_fail "install while Kelvaro runs: exit status $status, not 3"
[[ "$(cat "$installed/EULA_english.txt")" == $'stale\r' ]] ||
    e2e_fail "install while Kelvaro runs replaced the files"
# In place (_?=), so its exit status is its own.
status=0
wine_ok 300 "$default_dir\\uninstall.exe" /S "_?=$default_dir" || status=$?
((status == 3)) || e2e_fail "uninstall while Kelvaro runs: exit status $status, not 3"
[[ -f "$installed/kelvaro.exe" && -f "$shortcut" ]] || e2e_fail "uninstall while Kelvaro runs removed files"
touch "$gate"
e2e_wait_exit "$holder_pid" 60 >/dev/null || e2e_fail "the mutex holder did not end"
e2e_log "while Kelvaro runs: install and uninstall end with status 3 and change nothing"

# --- installing again over it ----------------------------------------------------------------
wine_ok 300 "$setup" /S || e2e_fail "installing again failed ($?)"
expect_installed "installed again" "$default_dir" english

uninstall_quietly "quiet uninstall" "$default_dir"
expect_removed "quiet uninstall" "$default_dir"

# --- Danish, in another folder -----------------------------------------------------------------
danish_dir='C:\Kelvaro Dansk'
# As typed at a prompt: /D= takes the rest of the line, blanks included, without quotes.
wine_ok 300 cmd /c "$(timeout 30 winepath -w "$setup") /S /LANGUAGE=danish /D=$danish_dir" ||
    e2e_fail "the Danish install failed ($?)"
expect_installed "Danish install" "$danish_dir" danish
program="$danish_dir\\kelvaro.exe"
shows_language "Danish, started in the shortcut's folder" danish "$danish_dir"
english=$(differing "$scratch/danish-installed.png" "$scratch/english-installed.png")
((english > 1000)) || e2e_fail "the Danish install looks like the English one"
uninstall_quietly "Danish uninstall" "$danish_dir"
expect_removed "Danish uninstall" "$danish_dir"

# --- the pages, by keyboard: Danish chosen, agreed, installed, and "Start Kelvaro" -------------
timeout 600 wine "$setup" >"$scratch/pages.log" 2>&1 &
e2e_track $!
dialog=$(e2e_wait_window '^Kelvaro$' 120) || e2e_fail "pages: no language dialog"
xdotool windowfocus --sync "$dialog" || e2e_fail "pages: the language dialog takes no focus"
# The list is sorted: Dansk stands above English, which a fresh system offers.
xdotool key Up
sleep 1
import -window "$dialog" "$artefacts/installer-1-language.png" 2>/dev/null
xdotool key Return
# Its caption: "Kelvaro Setup", or in Danish "Kelvaro Installation " with a blank at the end.
wizard=$(e2e_wait_window '^Kelvaro (Setup|Installation)' 120) || e2e_fail "pages: no wizard"
xdotool windowfocus --sync "$wizard" || e2e_fail "pages: the wizard takes no focus"
# page_shot NAME: the wizard's page once it has stopped changing, in ARTEFACTS.
page_shot()
{
    e2e_still_shot "$wizard" "$artefacts/installer-$1.png" ||
        e2e_log "pages: the page $1 kept changing"
}
# The agreement's default button agrees, the folder page's installs.
page_shot 2-agreement
xdotool key Return
page_shot 3-folder
xdotool key Return
# The finish page: the dark blue band at the left, where the other pages are grey.
finish_page()
{
    import -window "$wizard" "$scratch/wizard.png" 2>/dev/null || return 1
    local colour
    colour=$(convert "$scratch/wizard.png" -format '%[fx:int(255*p{20,150}.r)],%[fx:int(255*p{20,150}.g)],%[fx:int(255*p{20,150}.b)]' info:) || return 1
    IFS=, read -r red green blue <<<"$colour"
    ((red < 60 && green < 60 && blue > red + 30))
}
e2e_wait_for 300 finish_page || e2e_fail "pages: no finish page"
page_shot 4-finish
expect_installed "pages" "$default_dir" danish
# "Start Kelvaro" is checked: Finish starts the program, in its folder.
xdotool windowfocus --sync "$wizard" && xdotool key Return
window=$(e2e_wait_window '^Kelvaro$' 120) || e2e_fail "pages: Start Kelvaro started no window"
sleep 2
e2e_still_shot "$window" "$scratch/started.png" || e2e_fail "pages: no still snapshot"
cp "$scratch/started.png" "$artefacts/installer-5-started.png"
started=$(differing "$scratch/started.png" "$scratch/danish-installed.png")
e2e_log "pages: the started program differs from the Danish installation's in $started pixels"
((started < 200)) || e2e_fail "pages: the started program does not show the Danish agreement"
timeout 60 wineserver -k
timeout 60 wineserver -w
uninstall_quietly "pages' uninstall" "$default_dir"
expect_removed "pages' uninstall" "$default_dir"
e2e_log "ok"
