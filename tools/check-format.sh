#!/bin/sh
# The sources keep the one format of .clang-format: lists every C++ file clang-format would change.
# Usage: check-format.sh SOURCE_DIR
cd "${1:?usage: check-format.sh SOURCE_DIR}" || exit 2
files=$(find src tests bench tools -name '*.cpp' -o -name '*.h' | sort)
[ -n "$files" ] || { echo "no sources found under $1"; exit 2; }
# shellcheck disable=SC2086 # one file name a word: the tree has no blanks in its names
clang-format --dry-run -Werror $files || { echo "run clang-format -i on the files above"; exit 1; }
echo "$(echo "$files" | wc -l) files formatted"
