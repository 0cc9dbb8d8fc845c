#!/usr/bin/env bash
# Screenshots of the maintenance windows under Xvfb: the backup and restore window, the progress
# dialog of a backup of a large data file, the compaction window, the administrator's SQL window
# with a query in its grid, and the repair report. Questions are answered by a script (the
# program's scripted prompter); the windows themselves are real.
# Usage: tools/screenshot-maintenance.sh [OUTDIR] [DATAFILE]   (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
data=${2:-}
mkdir -p "$out"
out=$(cd "$out" && pwd)
bin=$(pwd)/build/src/app/pkvgzgl
gzgl=$(pwd)/build/src/cli/gzgl
[ -x "$bin" ] || { echo "build first: tools/build.sh" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s '-screen 0 1280x800x24' bash -s "$bin" "$work" "$out" "$data" "$gzgl" <<'INNER'
set -u
bin=$1 work=$2 out=$3 data=$4 gzgl=$5
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }
# start NAME BIG ANSWERS...: a fresh program folder (with DATAFILE when BIG is 1 and one was
# given), logged in as 813; questions answered from ANSWERS when there are any, else real boxes.
start() {
  home="$work/$1"; local big=$2; shift 2
  mkdir -p "$home/works"
  [ "$big" = 1 ] && [ -n "$data" ] && cp "$data" "$home/works/shdb.mdb"
  "$gzgl" --home "$home" init >/dev/null
  # No splash and no quick-start window: straight to the main window after the login.
  "$gzgl" --home "$home" --user 813 --password 813 sql "UPDATE config SET startbj = 1, flashbj = 0" >/dev/null
  if [ $# -gt 0 ]; then
    printf '%s\n' "$@" > "$home/answers"
    GZ_PROMPTER_SCRIPT="$home/answers" "$bin" --home "$home" --today 2026-03-10 &
  else
    "$bin" --home "$home" --today 2026-03-10 &
  fi
  pid=$!
  local win=""
  for _ in $(seq 1 40); do
    win=$(xdotool search --name '登录验证' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.5
  done
  # The login window offers 813 and its preset password.
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key --window "$win" Tab; sleep 0.2
  xdotool key --window "$win" Return
  sleep 2.5
}
stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; }
menu() { # menu KEY X ITEM: the menu of Alt+KEY (its title at X), then its ITEM-th shown item
  local main; main=$(xdotool search --name '操作员:813' | head -1)
  xdotool windowfocus --sync "$main" 2>/dev/null || true; sleep 0.3
  xdotool key "alt+$1"; sleep 0.8
  xdotool mousemove "$(($2 + 40))" "$((32 + 24 * $3))"; sleep 0.3; xdotool click 1; sleep 1.5
}
click() { # click WINDOW-NAME X Y (relative to the window)
  local w; w=$(xdotool search --name "$1" | head -1)
  [ -n "$w" ] && xdotool mousemove --window "$w" "$2" "$3" click 1
}

start compact 0 ok
menu d 235 0; shot 10-compact-window
click '数据整理' 40 40; sleep 0.3; shot 11-compact-running
sleep 4; shot 12-compact-done
stop

start backup 1 ok ok
menu d 235 1; shot 20-backup-window
click '数据备份恢复' 60 435; sleep 0.8; shot 21-backup-progress
sleep 1.5; shot 22-backup-progress-later
stop

start console 0 qwpkrt507264
menu a 310 4; shot 30-console-window
click '成批数据转换' 300 120; sleep 0.3
xdotool key ctrl+a; xdotool type --delay 20 'select tablename, intno from nextno'; sleep 0.3
click '成批数据转换' 762 195; sleep 1; shot 31-console-query
stop

start repair 0
menu d 235 0
click '数据整理' 115 40; sleep 3; shot 40-repair-check
stop
INNER
ls "$out"
