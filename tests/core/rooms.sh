#!/bin/sh
# The core's rooms (data, session, master, wages, payroll, …) include one another only downwards:
# the graph of "room A includes a header of room B" has no loop, so each room can be read, tested
# and changed knowing only the rooms below it. Usage: rooms.sh SOURCE_DIR ["ROOM ROOM"…]: each
# further argument is a tie known to go upwards that is left out until it is mended.
core="${1:?usage: rooms.sh SOURCE_DIR [KNOWN_TIE…]}/src/core"
shift
edges=$(for dir in "$core"/*/; do
    room=$(basename "$dir")
    grep -rhoE '#include "core/[a-z]+/' "$dir" | sed -E 's#.*core/([a-z]+)/#\1#' | sort -u |
        while read -r other; do [ "$other" = "$room" ] || echo "$room $other"; done
done)
for known in "$@"; do
    edges=$(echo "$edges" | grep -vx "$known")
done
loops=$(echo "$edges" | tsort 2>&1 >/dev/null)
if [ -n "$loops" ]; then
    echo "the core's rooms include one another in a loop:"
    echo "$loops"
    echo "ties:"
    echo "$edges"
    exit 1
fi
echo "the core's rooms include only downwards"
