#!/usr/bin/env bash
# The manual pages render without a warning, and they and the bash completion know the commands
# gzgl really has: every command and sub-command its --help lists, and no command it lacks. The
# completion is then tried as bash would call it.
#   docs.sh PACKAGING_DIR GZGL
set -euo pipefail
dir=$1
gzgl=$2
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

for page in gzgl.1 pkvgzgl.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$dir/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

help=$("$gzgl" --help)
# "  doc new KIND … | doc line … | doc recalc|post|… KIND DOCNO" → the command and its words
commands=$(sed -n 's/^  \([a-z][a-z-]*\).*/\1/p' <<<"$help" | sort -u)
[ -n "$commands" ] || { echo "FAIL: gzgl --help lists no commands: $help" >&2; exit 1; }
subwords() { # the lower-case words that follow the command in its usage alternatives
  grep -E "^  $1( |$)" <<<"$help" | sed 's/ | /\n/g' | awk -v c="$1" '$1 == c && NF > 1 { print $2 }' |
    tr '|' '\n' | grep -E '^[a-z][a-z]*$' | sort -u || true
}

# The manual page: one entry per command in COMMANDS, each sub-command named there.
man_section=$(sed -n '/^\.SH COMMANDS/,/^\.SH /p' "$dir/gzgl.1")
documented=$(grep -A1 '^\.TP' <<<"$man_section" | grep -E '^\.BI? ' | sed -E 's/^\.BI? "?//; s/\\-/-/g; s/[ "\\].*//' | sort -u)
missing=$(comm -23 <(echo "$commands") <(echo "$documented"))
extra=$(comm -13 <(echo "$commands") <(echo "$documented"))
[ -z "$missing" ] || fail "gzgl.1 does not document: $missing"
[ -z "$extra" ] || fail "gzgl.1 documents commands gzgl does not have: $extra"
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$dir/gzgl.1" 2>/dev/null | col -b |
  sed -n '/^COMMANDS/,/^EXIT STATUS/p')
for c in $commands; do
  for w in $(subwords "$c"); do
    grep -qE "(^|[ .])$c ([A-Za-z]+[|])*$w([ |]|$)" <<<"$man_text" || fail "gzgl.1 does not name $c $w"
  done
done

# The completion, called as bash calls it: words so far, the cursor in the last one.
# shellcheck source=/dev/null
source "$dir/gzgl.bash-completion"
complete_words() { # complete_words WORD… → the offered completions, sorted, on one line
  COMP_WORDS=(gzgl "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _gzgl
  printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}
offered=$(complete_words "" | tr ' ' '\n')
missing=$(comm -23 <(echo "$commands") <(echo "$offered"))
extra=$(comm -13 <(echo "$commands") <(echo "$offered"))
[ -z "$missing" ] || fail "the completion does not offer: $missing"
[ -z "$extra" ] || fail "the completion offers commands gzgl does not have: $extra"
for c in $commands; do
  words=$(subwords "$c")
  [ -n "$words" ] || continue
  offered=$(complete_words "$c" "" | tr ' ' '\n')
  missing=$(comm -23 <(echo "$words") <(echo "$offered" | sort))
  [ -z "$missing" ] || fail "after 'gzgl $c' the completion does not offer: $missing"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/plant" "$work/pictures"
touch "$work/pay.xlsx"
check() { # check EXPECTED WORD…
  local expected=$1
  shift
  local got
  got=$(complete_words "$@")
  [ "$got" = "$expected" ] || fail "gzgl $* <TAB>: '$got', expected '$expected'"
}
check "doc" "d"
check "line" --home "$work/plant" doc l
check "jf jj js" doc post ""
check "jf jj js" summary ""
check "--from --gh --mode --to --workshop" payroll refresh --
check "csv xlsx" export payroll --format ""
check "current" payroll refresh --mode c
check "jfgzlist jjgzlist jsgzlist" number draw ""
check "$work/pictures $work/plant" --home "$work/p"
check "$work/pay.xlsx" print gzb --out "$work/pa"
check "$work/pay.xlsx" copy-to-server "dbname=g" --from "$work/pa"
check "" payroll refresh --from 2025
check "--dept" print employee --out x.pdf --d
check "--id" doc line jj 2512000001 --i
check "--help --home --password --user" --
exit $failed
