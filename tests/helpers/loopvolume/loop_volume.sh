#!/bin/sh
# A real volume for the disk tester's file test, around one test command: a small ext4 image on a
# loop device, mounted in a folder of its own. The command runs with
#   QZ_LOOP_FOLDER   the folder the volume is mounted on (a Unix path),
#   QZ_LOOP_READONLY a second folder with the same volume, read-only (no folder can be made there),
#   QZ_LOOP_DEVICE   the loop device (/dev/loopN),
#   QZ_LOOP_WRITTEN  the file system's count of kilobytes written to the device, as a Windows path,
# and the volume goes again when it ends. The test gives the volume its drive letter itself,
# through Wine's mount manager with the loop device as the letter's device (such a letter answers
# IOCTL_STORAGE_GET_DEVICE_NUMBER with disk 1): links put into the prefix's dosdevices by hand
# are not seen while the prefix's server runs. Mounting needs root and a free loop device; without
# them nothing is made, QZ_LOOP_DEVICE stays empty and the tests that need the volume skip.
#   loop_volume.sh <size> command...
set -u
size=$1
shift
dir=""
device=""

undo() {
  if [ -n "$dir" ]; then
    for m in "$dir/readonly" "$dir/volume"; do
      if mountpoint -q "$m"; then umount "$m" || umount -l "$m"; fi
    done
    [ -n "$device" ] && losetup -d "$device" 2>/dev/null
    rm -rf "$dir"
  fi
  dir=""
  device=""
}

make_volume() {
  [ "$(id -u)" = 0 ] || { echo "Not root: no loop volume; the file-test runs on it skip."; return 1; }
  dir=$(mktemp -d /tmp/qzloop.XXXXXX) || return 1
  truncate -s "$size" "$dir/volume.img" || return 1
  # No blocks kept back for root (the volume is full for the program when a test fills it), and
  # the tables written now, so that nothing writes to the device behind the tests' backs.
  mkfs.ext4 -q -F -m 0 -E lazy_itable_init=0,lazy_journal_init=0 "$dir/volume.img" >/dev/null 2>&1 ||
    { echo "mkfs.ext4 failed; no loop volume."; return 1; }
  device=$(losetup -f --show "$dir/volume.img" 2>/dev/null) || { device=""; echo "No free loop device."; return 1; }
  mkdir "$dir/volume"
  mount "$device" "$dir/volume" || { echo "$device cannot be mounted; no loop volume."; return 1; }
  chmod 0777 "$dir/volume"
  mkdir "$dir/readonly"
  { mount --bind "$dir/volume" "$dir/readonly" && mount -o remount,bind,ro "$dir/readonly"; } ||
    { echo "No read-only view of $device."; return 1; }
  QZ_LOOP_FOLDER="$dir/volume"
  QZ_LOOP_READONLY="$dir/readonly"
  QZ_LOOP_DEVICE="$device"
  QZ_LOOP_WRITTEN="Z:$(echo "/sys/fs/ext4/$(basename "$device")/lifetime_write_kbytes" | tr '/' '\\')"
  export QZ_LOOP_FOLDER QZ_LOOP_READONLY QZ_LOOP_DEVICE QZ_LOOP_WRITTEN
  echo "Loop volume $device ($size) on $dir/volume"
}

trap undo EXIT
trap 'exit 130' INT TERM
export QZ_LOOP_DEVICE=""
make_volume || undo
"$@"
