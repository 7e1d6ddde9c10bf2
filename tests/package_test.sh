#!/usr/bin/env bash
# The Debian package: built from the real install rules, unpacked into a
# scratch root, its files where the desktop looks for them.
set -u
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/checks.sh"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/lumvik_*.deb)
dpkg-deb -x "$deb" "$scratch/root"

for file in usr/bin/lumvik usr/bin/lumvik-convert \
  usr/share/applications/org.lumvik.Lumvik.desktop \
  usr/share/metainfo/org.lumvik.Lumvik.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/lumvik.svg \
  usr/share/man/man1/lumvik.1.gz usr/share/man/man1/lumvik-convert.1.gz \
  usr/share/doc/lumvik/copyright usr/share/doc/lumvik/changelog.gz \
  usr/libexec/lumvik/lumvik-clipboard-keeper; do
  [ -s "$scratch/root/$file" ] || fail "missing $file"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$scratch/root/usr/share/icons/hicolor/${size}x${size}/apps/lumvik.png
  [ "$(file -b "$png" | grep -o "$size x $size")" = "$size x $size" ] ||
    fail "icon ${size}x${size}: $(file -b "$png")"
done
[ -x "$scratch/root/usr/bin/lumvik" ] || fail "lumvik is not executable"

# The desktop entry starts what the package installs, with its icon, and
# names the window class the program sets.
entry=$scratch/root/usr/share/applications/org.lumvik.Lumvik.desktop
grep -qx 'Exec=lumvik' "$entry" || fail "desktop entry: Exec"
grep -qx 'Icon=lumvik' "$entry" || fail "desktop entry: Icon"
grep -qx 'StartupWMClass=Lumvik' "$entry" || fail "desktop entry: StartupWMClass"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libc6 libstdc++6 qt6-qpa-plugins; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# The package and its metainfo name the same homepage.
homepage=$(dpkg-deb -f "$deb" Homepage)
metainfo=$scratch/root/usr/share/metainfo/org.lumvik.Lumvik.metainfo.xml
grep -qF "<url type=\"homepage\">$homepage</url>" "$metainfo" ||
  fail "homepage: '$homepage' in the package, not in the metainfo"
description=$(dpkg-deb -f "$deb" Description)
grep -q 'one-character word' <<<"$description" || fail "Description: $description"

"$scratch/root/usr/bin/lumvik-convert" <<<'i w domu' | grep -qx 'i&nbsp;w&nbsp;domu' ||
  fail "the packaged lumvik-convert does not convert"

# Debian's own checks: no error and no warning; and, of its notes, none on
# hardening or on sections a stripped program does not need.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" \
  >"$scratch/lintian.log" 2>&1 ||
  fail "lintian: $(grep -E '^[EW]: ' "$scratch/lintian.log" || cat "$scratch/lintian.log")"
notes=$(grep -E '^I: .*(hardening-|binary-has-unneeded-section)' "$scratch/lintian.log")
[ -z "$notes" ] || fail "lintian: $notes"

[ "$failures" -eq 0 ] || exit 1
echo "package: all checks passed"
