#!/usr/bin/env bash
# The desktop's side of the package: the menu entry validates, and the file types it claims are
# ones the shared MIME database builds from the package's definitions, with the patterns and the
# prepared report's signature.
#   desktop.sh PACKAGE.deb
set -euo pipefail
deb=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "$deb" "$work/root"
share=$work/root/usr/share
entry=$share/applications/pkvgzgl.desktop
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Name=工资管理' "$entry" || fail "the menu entry is not named 工资管理"
grep -qx 'Exec=pkvgzgl %f' "$entry" || fail "the menu entry does not open files in the program"
grep -qx 'Icon=pkvgzgl' "$entry" || fail "the menu entry has not the program's icon"

mkdir -p "$work/mime/packages"
cp "$share/mime/packages/pkvgzgl.xml" "$work/mime/packages/"
XDG_DATA_HOME=$work update-mime-database "$work/mime" 2>&1 | { grep . && fail "update-mime-database complained"; true; }
grep -qx '50:application/x-pkvgzgl-report:\*.rmp' "$work/mime/globs2" || fail "no *.rmp: $(cat "$work/mime/globs2")"
grep -qx '50:application/x-pkvgzgl-template:\*.rmf' "$work/mime/globs2" || fail "no *.rmf: $(cat "$work/mime/globs2")"
grep -q 'application/x-pkvgzgl-template application/xml' "$work/mime/subclasses" || fail "a template is not XML"
grep -aq 'GJRP' "$work/mime/magic" || fail "no signature of a prepared report"
for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
  [ -f "$work/mime/$type.xml" ] || fail "the menu entry claims $type, which the package does not define"
done
echo "menu entry valid; file types application/x-pkvgzgl-report (.rmp) and application/x-pkvgzgl-template (.rmf)"
