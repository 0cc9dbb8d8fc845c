#!/usr/bin/env bash
# The sanitizer pass of the CI, after ./test: the core, the report engine, the print commands and
# gzgl built again in a folder of their own, without the windows.
#   address: AddressSanitizer + UndefinedBehaviorSanitizer, every test of those areas.
#   thread:  ThreadSanitizer over the tests where threads or processes meet on one data file.
# Usage: tools/sanitize.sh address|thread
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:?usage: tools/sanitize.sh address|thread}
case "$kind" in
address)
  flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  targets=(all)
  tests=(-E '^format$') ;;
thread)
  flags="-fsanitize=thread"
  # Threads inside one process, then processes racing for one data file (gzgl built with TSan).
  names=(core_data_tst_retry core_data_tst_pgconnection core_maintenance_tst_backup_restore
         core_wages_tst_wagemodel cli_tst_restore_race cli_tst_concurrency cli_tst_multiclerk
         cli_tst_fourclerks)
  targets=("${names[@]}" gzgl)
  regex=$(IFS='|'; echo "${names[*]}")
  tests=(-R "^(${regex})(_pg)?\$|^pg_server_") ;;
*)
  echo "usage: tools/sanitize.sh address|thread" >&2
  exit 2 ;;
esac
dir=build-$kind
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGZ_BUILD_WINDOWS=OFF -DGZ_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" "${launcher[@]}"
fi
cmake --build "$dir" --target "${targets[@]}"
mkdir -p /tmp/runtime-gztest && chmod 700 /tmp/runtime-gztest
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cd "$dir" && ctest --output-on-failure -j2 "${tests[@]}"
