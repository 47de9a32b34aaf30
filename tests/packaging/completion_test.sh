#!/usr/bin/env bash
# The bash completion of scalora2: what it offers in first place and after a
# size, with settings files in a scratch home and beside a portable copy.
# Usage: completion_test.sh COMPLETION-FILE
set -uo pipefail
completion=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# The completion's answer for a command line whose last word is being typed.
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _scalora2
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' '
}

expect() {
    local what=$1 wanted=$2 got=$3
    if [[ $got != "$wanted" ]]; then
        echo "FAIL: $what"
        echo "  wanted: $wanted"
        echo "  got:    $got"
        failures=$((failures + 1))
    fi
}

# shellcheck source=/dev/null
source "$completion"

# An installed program: the settings are in the user's folder.
mkdir -p "$scratch/usr/lib/scalora" "$scratch/home/.config/scalora" "$scratch/xdg/scalora"
touch "$scratch/usr/lib/scalora/scalora2" "$scratch/usr/lib/scalora/scalora.installed"
chmod +x "$scratch/usr/lib/scalora/scalora2"
installed=$scratch/usr/lib/scalora/scalora2
printf '%s\r\n' '[Size01]' 'Cmdline Option=-s' '[ size02 ]' ' cmdline option = -web ' \
    '[Size03]' 'Cmdline Option=' '[Size04]' "Cmdline Option=\"-q\"" \
    '[Size01]' 'Cmdline Option=-dup' '[Size11]' 'Cmdline Option=-eleven' \
    '[Resize]' 'Cmdline Option=-r' '[Size05]' 'Name=$(touch pwned)' 'Cmdline Option=$(touch pwned)' \
    > "$scratch/home/.config/scalora/scalora.ini"
printf '[Size01]\nCmdline Option=-x\n' > "$scratch/xdg/scalora/scalora.ini"

cd "$scratch"
export HOME=$scratch/home
unset XDG_CONFIG_HOME
expect "first place, from HOME" \
    '$(touch pwned) --help --version -q -s -web /DRYRUN /FORCE /RECURSE /SILENT' "$(complete_line "$installed" '')"
expect "first place, a started word" '--help --version -q -s -web' "$(complete_line "$installed" '-')"
expect "switches in any case" '/SILENT' "$(complete_line "$installed" '/s')"
expect "after a switch: sizes and switches, no requests" \
    '$(touch pwned) -q -s -web /DRYRUN /FORCE /RECURSE /SILENT' "$(complete_line "$installed" '/FORCE' '')"
[[ -e $scratch/pwned ]] && { echo "FAIL: a value of the settings file was run"; failures=$((failures + 1)); }

export XDG_CONFIG_HOME=$scratch/xdg
expect "XDG_CONFIG_HOME first" '-x' "$(complete_line "$installed" '-x')"
export XDG_CONFIG_HOME=relative
expect "a relative XDG_CONFIG_HOME is ignored" '' "$(complete_line "$installed" '-x')"
expect "... and HOME used" '-web' "$(complete_line "$installed" '-w')"
unset XDG_CONFIG_HOME

# A portable copy keeps its settings beside itself.
mkdir -p "$scratch/portable"
touch "$scratch/portable/scalora2"
chmod +x "$scratch/portable/scalora2"
printf '[Size07]\nCmdline Option=-p\n' > "$scratch/portable/scalora.ini"
expect "a portable copy's own settings" '-p /DRYRUN /FORCE /RECURSE /SILENT' "$(complete_line "$scratch/portable/scalora2" '/FORCE' '')"
expect "found through PATH" '--help --version -p' "$(PATH=$scratch/portable:$PATH complete_line scalora2 '-')"

# After a size: files and folders.
mkdir -p "$scratch/pics/trip"
touch "$scratch/pics/beach.jpg" "$scratch/pics/boat.png"
cd "$scratch/pics"
expect "after a size option" 'beach.jpg boat.png' "$(complete_line "$installed" '-s' 'b')"
expect "after a height by width" 'trip' "$(complete_line "$installed" '400x600' 't')"
expect "after switches and a size" 'beach.jpg' "$(complete_line "$installed" '/SILENT' '-t' '/FORCE' 'be')"
expect "after --recursive and a size" 'beach.jpg' "$(complete_line "$installed" '--recursive' '-t' 'be')"
expect "after the dry run, sizes" '-s' "$(complete_line "$installed" '/DRYRUN' '-s')"
expect "after --dry-run and a size" 'beach.jpg' "$(complete_line "$installed" '--dry-run' '-t' 'be')"
expect "after --, only sizes" '-q -s -web' "$(complete_line "$installed" '--' '-')"
expect "after -- and a size" 'beach.jpg' "$(complete_line "$installed" '--' '-s' 'be')"
touch notes.txt BIG.JPG
expect "only pictures and folders" 'BIG.JPG beach.jpg boat.png trip' "$(complete_line "$installed" '-s' '')"

if ((failures > 0)); then
    echo "$failures failed"
    exit 1
fi
echo "completion: all cases passed"
