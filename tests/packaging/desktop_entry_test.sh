#!/usr/bin/env bash
# The desktop entry offers Scalora for pictures without taking them from the
# picture viewer: installed beside Debian's viewer (eog), the viewer stays
# the default of every type that both list, as xdg-mime and GLib (GNOME)
# answer, nothing writes a default, and KDE ranks Scalora last.
# Usage: desktop_entry_test.sh DESKTOP-ENTRY-TEMPLATE
set -uo pipefail
template=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
viewer=/usr/share/applications/org.gnome.eog.desktop
for tool in xdg-mime gio update-desktop-database desktop-file-validate; do
    command -v $tool >/dev/null || { echo "$tool is missing: run scripts/install-deps"; exit 1; }
done
[[ -f $viewer ]] || { echo "eog is missing: run scripts/install-deps"; exit 1; }

# As the package lays it out, with a program that is there (GLib hides an
# entry whose TryExec is missing).
applications=$scratch/share/applications
mkdir -p "$applications" "$scratch/bin" "$scratch/home"
printf '#!/bin/sh\n' >"$scratch/bin/scalora"
chmod +x "$scratch/bin/scalora"
sed "s|@SCALORA_DESKTOP_EXEC@|$scratch/bin/scalora|; s|@SCALORA_DESKTOP_TRYEXEC@|$scratch/bin/scalora|" "$template" \
    >"$applications/scalora.desktop"
desktop-file-validate "$applications/scalora.desktop" || fail "desktop-file-validate"
entry=$applications/scalora.desktop
grep -qx 'InitialPreference=0' "$entry" || fail "KDE is not told to rank Scalora below the viewers"
grep -q '^MimeType=.*image/heif;' "$entry" || fail "Scalora is not offered for HEIF photographs"
cp "$viewer" "$applications/"
update-desktop-database "$applications" || fail "update-desktop-database"

ask() {  # ask TOOL... : in a session that knows only these folders
    env -i HOME="$scratch/home" PATH=/usr/bin:/bin XDG_DATA_HOME="$scratch/home/.local/share" \
        XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_DIRS="$scratch/share" XDG_CONFIG_DIRS="$scratch/etc" "$@"
}
viewer_id=$(basename "$viewer")
viewer_types=$(grep '^MimeType=' "$viewer" | cut -d= -f2 | tr ';' '\n')
ours=$(grep '^MimeType=' "$entry" | cut -d= -f2 | tr ';' '\n')
both=$(comm -12 <(sort <<<"$viewer_types") <(sort <<<"$ours") | grep .)
[[ $(wc -l <<<"$both") -ge 5 ]] || fail "the viewer and Scalora share only: $both"
for type in $both; do
    got=$(ask xdg-mime query default "$type")
    [[ $got == "$viewer_id" ]] || fail "xdg-mime: the default for $type is '$got'"
    said=$(ask gio mime "$type")
    [[ ${said%%$'\n'*} == *"$viewer_id"* ]] || fail "gio: ${said%%$'\n'*}"
    # Still offered: GLib lists it among the programs for the type.
    [[ $said == *scalora.desktop* ]] || fail "gio does not offer Scalora for $type"
done
found=$(find "$scratch" -name '*mimeapps.list')
[[ -z $found ]] || fail "a default was written: $found"

if ((failures > 0)); then
    echo "$failures failed"
    exit 1
fi
echo "desktop entry: the viewer keeps $(wc -l <<<"$both") types, Scalora is offered for them"
