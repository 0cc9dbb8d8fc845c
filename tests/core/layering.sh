#!/bin/sh
# The core reaches no area above it: none of its include folders holds ui/, print/, report/, cli/
# or app/, so such an include does not compile. Usage: layering.sh "DIR;DIR;…" (gzcore's folders)
dirs=$(echo "${1:?usage: layering.sh INCLUDE_DIRS}" | tr ';' ' ')
found=0
for dir in $dirs; do
    [ -f "$dir/core/Outcome.h" ] && found=1
    for up in ui print report cli app; do
        if [ -d "$dir/$up" ]; then
            echo "the core's include folder $dir holds $up/"
            exit 1
        fi
    done
done
[ "$found" = 1 ] || { echo "core/Outcome.h is in none of: $dirs"; exit 2; }
echo "the core sees only itself"
