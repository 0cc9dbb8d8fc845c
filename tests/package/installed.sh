#!/usr/bin/env bash
# The package as a clerk's machine gets it: unpacked into a temporary root (dpkg -x), its files
# where the desktop looks for them, its libraries the system's, and the installed programs run
# from that root on a fresh home: a first start makes the program folder and takes the templates
# from the package's share folder, gzgl init, info and a posting work, and nothing is written
# into the installed tree.
#   installed.sh PACKAGE.deb
set -euo pipefail
deb=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$deb" ] || fail "no package $deb (cmake --build build --target package)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg -x "$deb" "$root"

# -- what the package holds -------------------------------------------------------------------
share=$root/usr/share
for f in usr/bin/pkvgzgl usr/bin/gzgl usr/share/applications/pkvgzgl.desktop \
  usr/share/mime/packages/pkvgzgl.xml usr/share/icons/hicolor/scalable/apps/pkvgzgl.svg \
  usr/share/man/man1/gzgl.1.gz usr/share/man/man1/pkvgzgl.1.gz \
  usr/share/bash-completion/completions/gzgl usr/share/doc/pkvgzgl/copyright \
  usr/share/doc/pkvgzgl/changelog.gz; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/pkvgzgl.png
  [ -f "$icon" ] || fail "no ${size}px icon"
  file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not ${size}x$size: $(file -b "$icon")"
done
# Every factory template of the source tree, in both folders.
factory=$(find "$(dirname "$0")/../../resources/report0" -name '*.rmf' | wc -l)
[ "$factory" -gt 0 ] || fail "no factory templates found beside the test"
for dir in report report0; do
  n=$(find "$share/pkvgzgl/$dir" -name '*.rmf' | wc -l)
  [ "$n" -eq "$factory" ] || fail "$dir holds $n templates, not $factory"
done
# Libraries come from the system: none bundled, none looked for in a build folder.
if find "$root" -name '*.so*' | grep -q .; then fail "bundled libraries: $(find "$root" -name '*.so*')"; fi
for bin in pkvgzgl gzgl; do
  if readelf -d "$root/usr/bin/$bin" | grep -E 'RPATH|RUNPATH'; then fail "$bin carries a library search path"; fi
  file -b "$root/usr/bin/$bin" | grep -q ', stripped' || fail "$bin is not stripped"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6svg6 libsqlcipher0 libxlsxwriter libzint libpq5 libc6 qt6-translations-l10n \
  fonts-wqy-microhei; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# -- the installed programs, run from the root -------------------------------------------------
# A site may adapt the templates a new folder starts with; the first start must take those.
printf '<!-- this plant -->\n' >>"$share/pkvgzgl/report/gzb.rmf"
snapshot() { (cd "$root" && find . -printf '%p %m %s %T@\n' | sort && find . -type f -print0 | sort -z | xargs -0 md5sum); }
before=$(snapshot)

gzgl=$root/usr/bin/gzgl
export HOME=$work/home
unset XDG_DATA_HOME
mkdir -p "$HOME"
folder=$HOME/.local/share/pkvgzgl
run() {
  local out
  out=$("$gzgl" "$@" 2>"$work/err") || fail "gzgl $* exited $?: $(cat "$work/err")"
  printf '%s' "$out"
}
[ "$(run init)" = "$folder/works/shdb.mdb" ] || fail "init did not make $folder/works/shdb.mdb"
info=$(run info)
grep -q "shdb.mdb" <<<"$info" || fail "info names no data file: $info"
for name in $(cd "$share/pkvgzgl/report0" && ls); do
  cmp -s "$share/pkvgzgl/report0/$name" "$folder/report0/$name" || fail "report0/$name is not the package's"
  cmp -s "$share/pkvgzgl/report/$name" "$folder/report/$name" || fail "report/$name is not the package's"
done

# A posting: a workshop, an employee and an item, a piece-rate document of one line, posted.
printf 'id,name\n0001,一车间\n' >"$work/b.csv"
printf 'id,name,szbm,basegz,dj\n7,张三,一车间,100,35\n' >"$work/e.csv"
printf 'id,name,jgj\nA1,毛绒熊,2.5\n' >"$work/p.csv"
run import branch "$work/b.csv" >/dev/null
run import employee "$work/e.csv" >/dev/null
run import prowork "$work/p.csv" >/dev/null
doc=$(run doc new jj --branch 0001 --workdate 2025-03-10)
[[ $doc =~ ^[0-9]{10}$ ]] || fail "doc new printed '$doc'"
run doc line jj "$doc" --gh 7 --id A1 --sl 120 >/dev/null
run doc post jj "$doc" >/dev/null
row=$(run --user 813 --password 813 sql "SELECT gh, nf, yf, jge FROM gzb" | tr -d '\r')
[ "$row" = $'gh,nf,yf,jge\n0007,2025,3,300' ] || fail "payroll after the posting: $row"

# The desktop program from the menu: its first start on a new home makes the folder and puts the
# templates in place before the login shows.
export HOME=$work/home2
mkdir -p "$HOME"
out=$(timeout 60 "$root/usr/bin/pkvgzgl" --today 2025-03-10 --exit-at-login 2>"$work/err") ||
  fail "pkvgzgl did not reach the login: $(cat "$work/err")"
[[ $out == *login-shown* ]] || fail "pkvgzgl did not show the login: $out"
[ -f "$HOME/.local/share/pkvgzgl/works/shdb.mdb" ] || fail "the first start made no data file"
grep -q 'this plant' "$HOME/.local/share/pkvgzgl/report/gzb.rmf" || fail "the first start's templates are not the package's"

# Nothing was written into the installed tree.
after=$(snapshot)
[ "$before" = "$after" ] || fail "the installed tree changed: $(diff <(echo "$before") <(echo "$after") | head)"
echo "package unpacked, gzgl init/info/posting and the program's first start ran from $root"
