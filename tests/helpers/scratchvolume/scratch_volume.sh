#!/bin/sh
# A small volume of its own for the tests that fill a disk to its last byte: a tmpfs of the given
# size at the given folder, marked with the file scratch.mounted. Mounting needs root; without it
# nothing is mounted and those tests skip.
#   scratch_volume.sh mount <folder> <size>    scratch_volume.sh unmount <folder>
set -u
action=$1
dir=$2
case "$action" in
  mount)
    size=$3
    if [ "$(id -u)" != 0 ]; then
      echo "Not root: no scratch volume at $dir; the full-volume tests skip."
      exit 0
    fi
    mkdir -p "$dir"
    # A volume left behind by a run that was broken off.
    if mountpoint -q "$dir"; then umount "$dir" || umount -l "$dir"; fi
    if ! mount -t tmpfs -o "size=$size,mode=0777" qzscratch "$dir"; then
      echo "No tmpfs could be mounted at $dir; the full-volume tests skip."
      exit 0
    fi
    touch "$dir/scratch.mounted"
    echo "Scratch volume of $size at $dir"
    ;;
  unmount)
    if mountpoint -q "$dir"; then umount "$dir" || umount -l "$dir"; fi
    rmdir "$dir" 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 mount <folder> <size> | unmount <folder>" >&2
    exit 2
    ;;
esac
