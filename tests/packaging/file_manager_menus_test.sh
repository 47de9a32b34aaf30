#!/usr/bin/env bash
# The file managers' "Resize with Scalora" menus: scalora-menus writes them
# from the sizes of a settings file whose names and options hold quotes,
# dollars, backquotes, % and slashes, and each entry's command is run as its
# file manager runs it on pictures whose names hold the same and begin with
# a dash. Every picture must be resized by the size, nothing else may run,
# and the result is told through notify-send (a stand-in here that notes
# what it was told).
# Usage: file_manager_menus_test.sh BIN-FOLDER NAUTILUS-EXTENSION-TEMPLATE TEST-SOURCE-FOLDER
set -uo pipefail
bin=$1 template=$2 here=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A portable copy keeps its settings beside itself; the window is a
# stand-in that notes the files it was opened with.
prog="$scratch/program folder"
mkdir -p "$prog"
cp "$bin/scalora2" "$bin/scalora-worker" "$bin/scalora-menus" "$bin/scalora-resize" "$prog/"
printf '#!/bin/sh\nfor f do printf "%%s\\n" "$f"; done > "%s"\n' "$scratch/window-opened" >"$prog/scalora"
chmod +x "$prog/scalora"
# The Nautilus extension as the install step writes it, for this folder.
extension=$scratch/scalora_resize.py
sed "s|@SCALORA_PROGRAM_FOLDER@|$prog|" "$template" >"$extension"
mkdir -p "$scratch/tools"
printf '#!/bin/sh\nprintf "%%s|" "$@" >> "%s"; echo >> "%s"\n' "$scratch/told" "$scratch/told" >"$scratch/tools/notify-send"
chmod +x "$scratch/tools/notify-send"
export PATH=$scratch/tools:$PATH HOME=$scratch/home XDG_CONFIG_DIRS=$scratch/etc-xdg
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME" "$XDG_CONFIG_DIRS/Thunar"

odd_name='Half "50%" & <it'"'"'s>_$HOME `touch pwned`'
odd_option='-h'"'"'"$(touch pwned)`x`%%'
cat >"$prog/scalora.ini" <<INI
[Size01]
Name=Small Web
MaxSize=40
ImageType=Same Format
Subfolder=small
Cmdline Option=-s
[Size02]
Name=$odd_name
Percentage=50
ImageType=png
Subfolder=half
Cmdline Option=$odd_option
[Size03]
Name=To/Thumbs
MaxSize=10
Subfolder=thumbs
Cmdline Option=-t
[Size04]
Name=No option
MaxSize=10
Cmdline Option=
INI
# Thunar's own actions, which the person's file starts from.
cat >"$XDG_CONFIG_DIRS/Thunar/uca.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<unique-id>1-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<directories/>
</action>
</actions>
XML

"$prog/scalora-menus" || fail "scalora-menus"
share=$HOME/.local/share
dolphin=$share/kio/servicemenus/scalora-resize.desktop
thunar=$HOME/.config/Thunar/uca.xml
[[ -x $dolphin ]] || fail "no executable service menu for Dolphin"
grep -qx 'X-KDE-Submenu=Resize with Scalora' "$dolphin" || fail "Dolphin's entries are not in a submenu"
grep -qx 'Name=Small Web' "$dolphin" || fail "Dolphin lacks Small Web"
grep -q 'Name=No option' "$dolphin" && fail "a size without an option is offered"
[[ -f $share/nemo/actions/scalora-size01.nemo_action ]] || fail "no Nemo action for Small Web"
# Nemo would take a % in the command for one of its codes: that size is not offered there.
[[ -e $share/nemo/actions/scalora-size02.nemo_action ]] && fail "a Nemo action whose option holds a %"
grep -q '<name>Open Terminal Here</name>' "$thunar" || fail "Thunar's own actions were lost"
grep -q '<unique-id>scalora-size01</unique-id>' "$thunar" || fail "no Thunar action for Small Web"
scripts=$share/nautilus/scripts/Resize\ with\ Scalora
nautilus_python=no
for loader in /usr/lib/x86_64-linux-gnu/nautilus/extensions-4/libnautilus-python.so; do
    [[ -e $loader ]] && nautilus_python=yes
done
if [[ $nautilus_python == no ]]; then
    [[ -x "$scripts/Small Web" ]] || fail "no Nautilus script for Small Web"
    [[ -x "$scripts/To∕Thumbs" ]] || fail "no Nautilus script for To/Thumbs"
else
    [[ -e $scripts ]] && fail "Nautilus scripts beside the Python extension"
fi

# Pictures whose names would break a careless command.
pictures=(-b.jpg "it's \"a\" \$HOME \`touch pwned\`.png" "%F 50%.jpg" "new
line.jpg")
fresh_folder() {  # a new folder of the pictures, for each file manager
    local folder=$scratch/pictures/$1
    mkdir -p "$folder"
    for picture in "${pictures[@]}"; do convert -size 64x48 gradient:red-blue "$folder/$picture"; done
    echo "$folder"
}
expect_outputs() {  # expect_outputs WHO FOLDER SUBFOLDER [EXTENSION]
    local picture base
    for picture in "${pictures[@]}"; do
        base=${picture%.*}
        [[ -f $2/$3/$base.${4:-${picture##*.}} ]] || fail "$1: no $3/$base.${4:-${picture##*.}}"
    done
}
absolute() {  # the pictures of a folder as the file managers hand them over
    local picture
    for picture in "${pictures[@]}"; do printf '%s\0' "$1/$picture"; done
}

run_each() {  # run_each WHO SUBFOLDER EXTENSION COMMAND... (files appended)
    local who=$1 subfolder=$2 ending=$3
    shift 3
    local folder
    folder=$(fresh_folder "$who")
    : >"$scratch/told"
    mapfile -d '' files < <(absolute "$folder")
    (cd "$folder" && "$@" "${files[@]}") || fail "$who: the entry's command failed"
    expect_outputs "$who" "$folder" "$subfolder" "$ending"
    grep -q "pictures resized" "$scratch/told" || fail "$who: the result was not told ($(cat "$scratch/told"))"
}

run_each dolphin small "" python3 "$here/run_menu_entry.py" dolphin "$dolphin" size01
run_each dolphin-odd half png python3 "$here/run_menu_entry.py" dolphin "$dolphin" size02
run_each nemo small "" python3 "$here/run_menu_entry.py" nemo "$share/nemo/actions/scalora-size01.nemo_action" -
run_each thunar small "" python3 "$here/run_menu_entry.py" thunar "$thunar" scalora-size01
run_each thunar-thumbs thumbs "" python3 "$here/run_menu_entry.py" thunar "$thunar" scalora-size03
run_each nautilus-extension half png python3 "$here/run_nautilus_extension.py" "$extension" "$odd_name"
if [[ $nautilus_python == no ]]; then
    # Nautilus hands its scripts the chosen names, in their folder.
    folder=$(fresh_folder nautilus-script)
    (cd "$folder" && "$scripts/Small Web" "${pictures[@]}") || fail "the Nautilus script failed"
    expect_outputs nautilus-script "$folder" small
fi
[[ -e $scratch/pictures/dolphin-odd/pwned || -e pwned || -n $(find "$scratch" -name pwned) ]] &&
    fail "a name or an option ran a command"

# A right click offers the entries on pictures and folders, and on nothing
# else, by each file manager's own reading of the conditions.
offered=$scratch/pictures/offered
mkdir -p "$offered/folder"
convert -size 8x8 xc:red "$offered/picture.jpg"
echo notes >"$offered/notes.txt"
entries=("dolphin $dolphin -" "nemo $share/nemo/actions/scalora-size01.nemo_action -"
    "nemo $share/nemo/actions/scalora-window.nemo_action -" "thunar $thunar scalora-size01"
    "thunar $thunar scalora-window")
for menu_entry in "${entries[@]}"; do
    read -r kind menu entry <<<"$menu_entry"
    for file in picture.jpg folder notes.txt; do
        expected=yes
        [[ $file == notes.txt ]] && expected=no
        got=no
        python3 "$here/menu_offered.py" "$kind" "$menu" "$entry" "$offered/$file" && got=yes
        [[ $got == "$expected" ]] || fail "$kind $entry: offered on $file: $got"
    done
done

# "Choose a Size…" of every menu opens the window with the chosen files.
grep -qx 'Name=Resize with Scalora: Choose a Size…' "$share/nemo/actions/scalora-window.nemo_action" ||
    fail "Nemo has no Choose a Size…"
grep -q '<name>Choose a Size…</name>' "$thunar" || fail "Thunar has no Choose a Size…"
mapfile -d '' files < <(absolute "$scratch/pictures/dolphin")
for menu_entry in "dolphin $dolphin window" "nemo $share/nemo/actions/scalora-window.nemo_action -" \
    "thunar $thunar scalora-window"; do
    read -r kind menu entry <<<"$menu_entry"
    rm -f "$scratch/window-opened"
    python3 "$here/run_menu_entry.py" "$kind" "$menu" "$entry" "${files[@]}"
    [[ -f $scratch/window-opened && $(cat "$scratch/window-opened") == "$(printf '%s\n' "${files[@]}")" ]] ||
        fail "$kind: Choose a Size… did not open the window with the files"
done

# A run that needs a question (an output is there already) opens the window
# with the files instead.
folder=$scratch/pictures/dolphin
rm -f "$scratch/window-opened"
mapfile -d '' files < <(absolute "$folder")
python3 "$here/run_menu_entry.py" dolphin "$dolphin" size01 "${files[@]}"
[[ -f $scratch/window-opened && $(grep -c . "$scratch/window-opened") -ge 4 ]] ||
    fail "the window was not opened with the files when outputs were there"

# The person's own Thunar action stays as it is when the sizes change; a
# size that is gone leaves every menu.
printf '%s\n' '<action><name>Mine</name><unique-id>77</unique-id><command>true %F</command></action>' >"$scratch/mine"
sed -i "/<actions>/r $scratch/mine" "$thunar"
sed -i '/^\[Size01\]/,/^\[Size02\]/{/^Name=/s/.*/Name=/}' "$prog/scalora.ini"
"$prog/scalora-menus" || fail "scalora-menus after a change"
grep -qF '<action><name>Mine</name><unique-id>77</unique-id><command>true %F</command></action>' "$thunar" ||
    fail "the person's own Thunar action changed"
grep -q 'scalora-size01' "$thunar" && fail "Thunar keeps the removed size"
[[ $(grep -c '<unique-id>scalora-window</unique-id>' "$thunar") -eq 1 ]] || fail "Thunar's Choose a Size… is not there once"
grep -q 'Name=Small Web' "$dolphin" && fail "Dolphin keeps the removed size"
[[ -e $share/nemo/actions/scalora-size01.nemo_action ]] && fail "Nemo keeps the removed size"
[[ -e $scripts/Small\ Web ]] && fail "Nautilus's scripts keep the removed size"

if ((failures > 0)); then
    echo "$failures failed"
    exit 1
fi
echo "file manager menus: all checks passed"
