#!/bin/sh
# Drive letters of the Wine prefix that stand for drives of the machine, made from the Linux side
# (a program under Wine cannot make them): each letter links to a folder of its own.
#   drive_letters.sh link <folder> <letter>...    drive_letters.sh unlink <folder> <letter>...
# Without WINEPREFIX nothing is linked, and the tests that need the letters skip.
set -u
action=$1
dir=$2
shift 2
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/dosdevices" ]; then
  echo "No Wine prefix in WINEPREFIX: no drive letters linked."
  exit 0
fi
for letter in "$@"; do
  link="$WINEPREFIX/dosdevices/$letter:"
  case "$action" in
    link)
      mkdir -p "$dir/$letter"
      ln -sfn "$dir/$letter" "$link"
      echo "$letter: -> $dir/$letter"
      ;;
    unlink)
      # Only a link of ours is taken away.
      if [ -L "$link" ] && [ "$(readlink "$link")" = "$dir/$letter" ]; then rm -f "$link"; fi
      rm -rf "${dir:?}/$letter"
      ;;
    *)
      echo "usage: $0 link|unlink <folder> <letter>..." >&2
      exit 2
      ;;
  esac
done
