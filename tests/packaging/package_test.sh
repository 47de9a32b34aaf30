#!/usr/bin/env bash
# The Debian package: made by cpack from the build folder (or taken from
# $SCALORA_DEB), unpacked into a scratch root with dpkg -x, its file list and
# control fields checked, and the unpacked console program run from there,
# with a scratch home.
# Usage: package_test.sh BUILD-FOLDER CPACK VERSION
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
    /usr/lib/scalora/scalora.installed /usr/lib/scalora/sample.jpg \
    /usr/lib/scalora/help/topics.htm /usr/lib/scalora/help/start01.htm \
    /usr/share/applications/scalora.desktop \
    /usr/share/icons/hicolor/256x256/apps/scalora.png \
    /usr/share/metainfo/io.github.scalora.metainfo.xml \
    /usr/share/man/man1/scalora2.1.gz /usr/share/man/man1/scalora.1.gz \
    /usr/share/bash-completion/completions/scalora2; do
    grep -qx "$file" "$scratch/files" || fail "$file is not in the package"
done
outside=$(grep -v -e '^/usr$' -e '^/usr/' -e '^/$' -e '^$' "$scratch/files")
[[ -z $outside ]] || fail "outside /usr: $outside"
grep -q '/scalora\.ini$' "$scratch/files" && fail "the package holds a settings file"

# Control fields.
[[ $(dpkg-deb -f "$deb" Package) == scalora ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "version $(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Architecture) == amd64 ]] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libfreeimage3 libc6 libstdc++6 libqt6widgets6 libexiv2-27; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# Unpacked, as apt would lay it out.
root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
[[ $(readlink "$root/usr/bin/scalora2") == ../lib/scalora/scalora2 ]] || fail "/usr/bin/scalora2 is no relative link"
grep -qx 'Exec=/usr/bin/scalora' "$root/usr/share/applications/scalora.desktop" ||
    fail "the desktop entry does not start /usr/bin/scalora"

export HOME=$scratch/home
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
got=$("$root/usr/bin/scalora2" --version)
status=$?
[[ $status -eq 0 && $got == "scalora2 $version" ]] || fail "scalora2 --version said '$got' (status $status)"

# A resize with the unpacked program: the settings go to the scratch home,
# never into the program folder, although it may be written here.
if command -v convert >/dev/null; then
    mkdir -p "$scratch/pics"
    convert -size 400x300 gradient:red-blue "$scratch/pics/a.jpg"
    (cd "$scratch/pics" && "$root/usr/bin/scalora2" -t a.jpg) || fail "scalora2 -t a.jpg"
    [[ -f $scratch/pics/thumbs/aabc.jpg ]] || fail "no thumbnail written"
    [[ -f $HOME/.config/scalora/scalora.ini ]] || fail "no settings file in the home"
    [[ -e $root/usr/lib/scalora/scalora.ini ]] && fail "a settings file was written into the program folder"
else
    echo "convert is missing: the resize from the unpacked package is not tried"
fi

if ((failures > 0)); then
    echo "$failures failed"
    exit 1
fi
echo "package: $(basename "$deb") holds $(wc -l <"$scratch/files") entries; all checks passed"
