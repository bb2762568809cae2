#!/bin/sh
# to_utf16.sh IN OUT: UTF-8 text with LF line ends -> UTF-16LE with BOM and CR LF.
set -e
mkdir -p "$(dirname "$2")"
printf '\377\376' > "$2.tmp"
sed 's/\r$//; s/$/\r/' "$1" | iconv -f UTF-8 -t UTF-16LE >> "$2.tmp"
mv "$2.tmp" "$2"
