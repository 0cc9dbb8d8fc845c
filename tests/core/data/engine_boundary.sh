#!/bin/sh
# Only src/core/data knows the SQL engine: no hidden row ids, engine row limits, pragmas or calls
# of the engine's C API anywhere else in the sources, and no pattern match or null-safe comparison
# spelled by hand (the dialect spells them), so that another engine is a change of that one
# folder. Usage: engine_boundary.sh SRC_DIR
pattern='rowid|LIMIT |PRAGMA|SQLITE_|sqlite3_|sqlite3\.h|[Ll][Ii][Kk][Ee] :| IS (NOT )?:'
cd "${1:?usage: engine_boundary.sh SRC_DIR}" || exit 2
# The data layer itself must match, or the search is looking in the wrong place.
if ! grep -rqE "$pattern" --include='*.cpp' --include='*.h' core/data; then
    echo "no engine spelling found even in core/data: is $1 the source folder?"
    exit 2
fi
outside=$(grep -rnE "$pattern" --include='*.cpp' --include='*.h' . | grep -v '^\./core/data/')
if [ -n "$outside" ]; then
    echo "engine spellings outside src/core/data (ask the data layer or its dialect instead):"
    echo "$outside"
    exit 1
fi
echo "engine spellings only in src/core/data"
