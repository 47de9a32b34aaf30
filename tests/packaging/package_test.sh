#!/usr/bin/env bash
# The Debian package: made by cpack from the build folder (or taken from
# $SCALORA_DEB), unpacked into a scratch root with dpkg -x, its file list and
# control fields checked, and the unpacked console program run from there,
# with a scratch home.
# Usage: package_test.sh BUILD-FOLDER CPACK PACKAGE-VERSION (0.1.0-1)
set -uo pipefail
build=$1 cpack=$2 version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

deb=${SCALORA_DEB:-}
if [[ -z $deb ]]; then
    if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
        cat "$scratch/cpack.log"
        fail "cpack -G DEB"
        exit 1
    fi
    deb=$scratch/out/scalora_${version}_amd64.deb
fi
[[ -f $deb ]] || { fail "no package $deb"; ls "$scratch/out" 2>/dev/null; exit 1; }

# The files that must be there, and nothing outside /usr.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | sort >"$scratch/files"
for file in \
    /usr/bin/scalora /usr/bin/scalora2 \
    /usr/lib/scalora/scalora /usr/lib/scalora/scalora2 /usr/lib/scalora/scalora-worker \
    /usr/lib/scalora/scalora.installed /usr/lib/scalora/sample.jpg /usr/lib/scalora/help \
    /usr/lib/scalora/scalora-menus /usr/lib/scalora/scalora-resize \
    /usr/share/scalora/sample.jpg /usr/share/scalora/help/topics.htm /usr/share/scalora/help/start01.htm \
    /usr/share/applications/scalora.desktop \
    /usr/share/kio/servicemenus/scalora-resize.desktop \
    /usr/share/nautilus-python/extensions/scalora_resize.py \
    /etc/xdg/autostart/scalora-menus.desktop \
    /usr/share/icons/hicolor/scalable/apps/scalora.svg \
    /usr/share/icons/hicolor/16x16/apps/scalora.png /usr/share/icons/hicolor/22x22/apps/scalora.png \
    /usr/share/icons/hicolor/24x24/apps/scalora.png \
    /usr/share/doc/scalora/copyright /usr/share/doc/scalora/changelog.Debian.gz \
    /usr/share/icons/hicolor/256x256/apps/scalora.png \
    /usr/share/metainfo/io.github.scalora.metainfo.xml \
    /usr/share/man/man1/scalora2.1.gz /usr/share/man/man1/scalora.1.gz \
    /usr/share/bash-completion/completions/scalora2; do
    grep -qx "$file" "$scratch/files" || fail "$file is not in the package"
done
# Outside /usr only the login entry that keeps the file managers' menus, a conffile.
outside=$(grep -v -e '^/usr$' -e '^/usr/' -e '^/$' -e '^$' -e '^/etc$' -e '^/etc/xdg$' -e '^/etc/xdg/autostart$' \
    -e '^/etc/xdg/autostart/scalora-menus.desktop$' "$scratch/files")
[[ -z $outside ]] || fail "outside /usr: $outside"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null | grep -qx /etc/xdg/autostart/scalora-menus.desktop ||
    fail "the login entry is not a conffile"
grep -q '/scalora\.ini$' "$scratch/files" && fail "the package holds a settings file"

# Control fields.
[[ $(dpkg-deb -f "$deb" Package) == scalora ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "version $(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Architecture) == amd64 ]] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libfreeimage3 libc6 libstdc++6 libqt6widgets6 libexiv2-27 libheif1 libjxl0.7; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# Unpacked, as apt would lay it out.
root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
[[ $(readlink "$root/usr/bin/scalora2") == ../lib/scalora/scalora2 ]] || fail "/usr/bin/scalora2 is no relative link"
# Opened from the file manager: the entry and the service menu hand over the
# chosen files, and both name the image types.
entry=$root/usr/share/applications/scalora.desktop
menu=$root/usr/share/kio/servicemenus/scalora-resize.desktop
grep -qx 'Exec=/usr/bin/scalora %F' "$entry" || fail "the desktop entry does not start /usr/bin/scalora %F"
grep -qx 'Exec=/usr/bin/scalora %F' "$menu" || fail "the service menu does not start /usr/bin/scalora %F"
grep -qx 'Name=Resize with Scalora' "$menu" || fail "the service menu's entry is not 'Resize with Scalora'"
for type in image/jpeg image/png image/heif image/avif image/webp; do
    grep -q "^MimeType=.*$type;" "$entry" || fail "the desktop entry does not open $type"
    grep -q "^MimeType=.*$type;" "$menu" || fail "the service menu does not offer $type"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate"
else
    fail "desktop-file-validate is missing: run scripts/install-deps"
fi
desktop-file-validate "$root/etc/xdg/autostart/scalora-menus.desktop" || fail "desktop-file-validate of the login entry"
grep -qx 'Exec=/usr/lib/scalora/scalora-menus' "$root/etc/xdg/autostart/scalora-menus.desktop" ||
    fail "the login entry does not start /usr/lib/scalora/scalora-menus"
grep -qx 'PROGRAM_FOLDER = "/usr/lib/scalora"' "$root/usr/share/nautilus-python/extensions/scalora_resize.py" ||
    fail "the Nautilus extension does not name /usr/lib/scalora"
# The help pages and the sample are data of /usr/share; the program folder
# names them, so the programs find them beside themselves.
[[ $(readlink "$root/usr/lib/scalora/help") == ../../share/scalora/help ]] || fail "help is no link into share/scalora"
[[ -f $root/usr/lib/scalora/help/topics.htm && -f $root/usr/lib/scalora/sample.jpg ]] ||
    fail "the program folder does not lead to the help pages and the sample"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.scalora.metainfo.xml" >"$scratch/appstream" 2>&1 ||
        fail "appstreamcli validate: $(cat "$scratch/appstream")"
else
    fail "appstreamcli is missing: run scripts/install-deps"
fi
if command -v rsvg-convert >/dev/null && command -v compare >/dev/null; then
    # The scalable icon is the drawn mark: rendered at 256 it matches the PNG.
    icons=$root/usr/share/icons/hicolor
    rsvg-convert -w 256 -h 256 "$icons/scalable/apps/scalora.svg" -o "$scratch/svg.png" || fail "rsvg-convert"
    difference=$(compare -metric RMSE "$scratch/svg.png" "$icons/256x256/apps/scalora.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    awk -v d="$difference" 'BEGIN { exit !(d < 0.03) }' || fail "the scalable icon differs from the drawn one: $difference"
    for side in 16 22 24; do
        [[ $(identify -format '%wx%h' "$icons/${side}x${side}/apps/scalora.png") == "${side}x${side}" ]] ||
            fail "the ${side}-pixel icon is not ${side}x${side}"
    done
else
    fail "rsvg-convert or compare is missing: run scripts/install-deps"
fi
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
    "$root/usr/share/doc/scalora/copyright" || fail "the copyright file is not machine-readable"
zcat "$root/usr/share/doc/scalora/changelog.Debian.gz" | head -1 | grep -q "^scalora ($version)" ||
    fail "the changelog does not start with version $version"

# What Debian's checker says: no error and no warning.
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 ||
        fail "lintian: $(cat "$scratch/lintian")"
else
    fail "lintian is missing: run scripts/install-deps"
fi

export HOME=$scratch/home
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
got=$("$root/usr/bin/scalora2" --version)
status=$?
[[ $status -eq 0 && $got == "scalora2 ${version%-*}" ]] || fail "scalora2 --version said '$got' (status $status)"

# A resize with the unpacked program: the settings go to the scratch home,
# never into the program folder, although it may be written here.
if command -v convert >/dev/null; then
    mkdir -p "$scratch/pics"
    convert -size 400x300 gradient:red-blue "$scratch/pics/a.jpg"
    (cd "$scratch/pics" && "$root/usr/bin/scalora2" -t a.jpg) || fail "scalora2 -t a.jpg"
    [[ -f $scratch/pics/thumbs/aabc.jpg ]] || fail "no thumbnail written"
    [[ -f $HOME/.config/scalora/scalora.ini ]] || fail "no settings file in the home"
    [[ -e $root/usr/lib/scalora/scalora.ini ]] && fail "a settings file was written into the program folder"
    grep -qx "Sample=$root/usr/lib/scalora/sample.jpg" "$HOME/.config/scalora/scalora.ini" ||
        fail "the default sample is not the installed one"
    # The file managers' menus of the person's sizes, from the unpacked program.
    "$root/usr/lib/scalora/scalora-menus" || fail "scalora-menus"
    grep -qx 'Exec="'"$root"'/usr/lib/scalora/scalora-resize" "-t" %F' \
        "$HOME/.local/share/kio/servicemenus/scalora-resize.desktop" || fail "no Dolphin entry for -t"
else
    echo "convert is missing: the resize from the unpacked package is not tried"
fi

if ((failures > 0)); then
    echo "$failures failed"
    exit 1
fi
echo "package: $(basename "$deb") holds $(wc -l <"$scratch/files") entries; all checks passed"
