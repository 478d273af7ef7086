#!/bin/bash
# Writes a catalog of a real folder tree from `find`, independently of the
# program's own catalog writer.
#   make-catalog.sh ROOT OUT MARK WITHFOLDER
# MARK: c7 (types selected) or c5 (not selected); WITHFOLDER: 1 writes the
# folder line, 0 leaves the folder to the title.
set -euo pipefail
root=$1 out=$2 mark=$3 withfolder=$4

emit() {
    find "$1" -mindepth 1 -maxdepth 1 -type d -print0 | LC_ALL=C sort -z |
        while IFS= read -r -d '' sub; do
            printf '\xdd%s\r\n' "$sub"
            emit "$sub"
        done
    find "$1" -mindepth 1 -maxdepth 1 -type f -print0 | LC_ALL=C sort -z |
        while IFS= read -r -d '' file; do printf '\xde%s\r\n' "$file"; done
    printf '\xdb\r\n'
}

{
    printf '\xc6Catalog of %s taken on 27/12/2026 at 05:00\r\n' "$root"
    if [ "$withfolder" = 1 ]; then printf '\xc4%s\r\n' "$root"; fi
    find "$root" -type f -printf '%f\n' | sed -n 's/.*\(\.[^.]*\)$/\1/p' | tr 'A-Z' 'a-z' | LC_ALL=C sort |
        uniq -c | while read -r n ext; do printf "\\x${mark}%s|%d\\r\\n" "$ext" "$n"; done
    emit "$root"
    printf '     * * * * * END * * * * *\r\n'
} > "$out"
