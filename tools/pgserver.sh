#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests and the benchmarks: its own cluster in a temporary
# folder, reachable only over a Unix socket in that folder, no password (trust), stopped and
# removed afterwards. PostgreSQL refuses to run as root, so a root caller runs it as `nobody`.
#   pgserver.sh start DIR [PORT]   prints the conninfo of database gztest
#   pgserver.sh stop DIR
#   pgserver.sh conninfo DIR [PORT]
set -euo pipefail
cmd=${1:?start, stop or conninfo}
dir=${2:?folder}
port=${3:-5432}
bindir=""
if command -v pg_config >/dev/null; then bindir=$(pg_config --bindir); fi
if [ ! -x "$bindir/initdb" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
fi
if [ ! -x "$bindir/initdb" ]; then
  echo "pgserver.sh: initdb not found (run tools/deps.sh)" >&2
  exit 1
fi
as=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  as=(runuser -u nobody --)
  owner=nobody
fi
conninfo="host=$dir/sock port=$port dbname=gztest user=gz"
case "$cmd" in
conninfo)
  echo "$conninfo"
  ;;
start)
  "$0" stop "$dir" >/dev/null 2>&1 || true
  rm -rf "$dir"
  mkdir -p "$dir/sock"
  chmod 755 "$dir"
  chown "$owner" "$dir" "$dir/sock"
  "${as[@]}" "$bindir/initdb" -D "$dir/data" -U gz -A trust -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # A test server: nothing survives it, so durability is traded for speed (GZ_PG_DURABLE=1 keeps
  # the server's own settings, as the benchmarks measure a real server).
  opts="-c listen_addresses= -c unix_socket_directories=$dir/sock -p $port -c max_connections=200"
  opts+=" -c shared_buffers=256MB -c max_locks_per_transaction=256"
  if [ "${GZ_PG_DURABLE:-0}" != 1 ]; then
    opts+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  fi
  if ! "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "$opts" -w -t 60 start >/dev/null; then
    cat "$dir/server.log" >&2
    exit 1
  fi
  "$bindir/createdb" -h "$dir/sock" -p "$port" -U gz -E UTF8 -T template0 gztest
  echo "$conninfo"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "pgserver.sh: unknown command $cmd" >&2
  exit 1
  ;;
esac
