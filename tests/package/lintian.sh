#!/usr/bin/env bash
# Debian's package checker finds no error in the package. Its warnings are printed for the log;
# the ones left are explained in docs/architecture.md (The Debian package).
#   lintian.sh PACKAGE.deb
set -euo pipefail
deb=$1
[ -f "$deb" ] || { echo "FAIL: no package $deb" >&2; exit 1; }
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (tools/deps.sh)" >&2; exit 1; }
# As root lintian must be told to run; the package is only read.
rc=0
lintian --allow-root --fail-on error --tag-display-limit 0 --display-info --pedantic "$deb" || rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: lintian reports errors (exit $rc)" >&2; exit 1; }
echo "lintian: no errors"
