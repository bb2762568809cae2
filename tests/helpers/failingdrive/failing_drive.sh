#!/bin/sh
# A drive that fails in the middle, around one test command: an image of 2,000,000,000 bytes (the
# smallest drive the disk tester lists) on a small ext4 loop volume, linked as drive 1 of the
# prefix. The image is sparse except for 32 MiB of data written at 960 MiB; the volume's backing
# file is then cut in the middle of that data and the loop device told its new size, so that
# reads of the image go well up to 976 MiB and then fail with EIO (Wine: ReadFile fails, error
# 21), as a disk with a bad area does. The command runs with
#   QZ_FAILING_DRIVE       the drive's number (1), empty when there is no such drive,
#   QZ_FAILING_AT          the byte offset from which reads fail,
#   QZ_FAILING_REASON      why there is none (not root, no free loop device, ...),
# and everything goes again when it ends. The link is made on the Linux side: a Windows program
# cannot make one (see tests/helpers/testkit/include/testkit/linked_drive.h).
#   failing_drive.sh command...
set -u
drive=1
image_bytes=2000000000
data_mib=960   # the written data: 32 MiB from here
fail_mib=976   # reads fail from here on
dir=""
device=""
link=""

undo() {
  [ -n "$link" ] && [ -L "$link" ] && rm -f "$link"
  if [ -n "$dir" ]; then
    if mountpoint -q "$dir/volume"; then umount "$dir/volume" 2>/dev/null || umount -l "$dir/volume"; fi
    [ -n "$device" ] && losetup -d "$device" 2>/dev/null
    rm -rf "$dir"
  fi
  dir=""
  device=""
  link=""
}

no_drive() {
  QZ_FAILING_REASON=$1
  export QZ_FAILING_REASON
  echo "$1"
  return 1
}

make_drive() {
  [ "$(id -u)" = 0 ] || { no_drive "Not root: no failing drive; its tests skip."; return 1; }
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/dosdevices" ] ||
    { no_drive "No Wine prefix (WINEPREFIX) to link the failing drive into."; return 1; }
  for tool in mkfs.ext4 debugfs losetup truncate; do
    command -v "$tool" >/dev/null 2>&1 || { no_drive "$tool is missing: no failing drive."; return 1; }
  done
  dir=$(mktemp -d /tmp/qzfail.XXXXXX) || { no_drive "No temporary folder."; return 1; }
  truncate -s 64M "$dir/volume.img" || { no_drive "No room for the volume."; return 1; }
  # 4 KiB blocks, no journal and every table written now: the file system's own blocks lie at its
  # start and nothing writes behind the test's back, so only the image's data lies past the cut.
  mkfs.ext4 -q -F -b 4096 -m 0 -O ^has_journal -E lazy_itable_init=0 "$dir/volume.img" >/dev/null 2>&1 ||
    { no_drive "mkfs.ext4 failed: no failing drive."; return 1; }
  device=$(losetup -f --show "$dir/volume.img" 2>/dev/null) || { device=""; no_drive "No free loop device: no failing drive."; return 1; }
  mkdir "$dir/volume"
  mount -o noatime "$device" "$dir/volume" || { no_drive "$device cannot be mounted: no failing drive."; return 1; }
  image="$dir/volume/disk.img"
  truncate -s "$image_bytes" "$image" &&
    dd if=/dev/zero of="$image" bs=1M seek="$data_mib" count=32 conv=notrunc oflag=direct status=none && sync ||
    { no_drive "The image cannot be written: no failing drive."; return 1; }
  # The device block that holds the image's byte at fail_mib: the backing file ends there.
  cut=$(debugfs -R "bmap /disk.img $((fail_mib * 256))" "$device" 2>/dev/null | tail -n 1)
  case "$cut" in
    ''|*[!0-9]*|0) no_drive "The image's data has no block on $device: no failing drive."; return 1 ;;
  esac
  truncate -s $((cut * 4096)) "$dir/volume.img" && losetup -c "$device" ||
    { no_drive "$device cannot be cut short: no failing drive."; return 1; }
  # What the tests rely on: the data before the bad area reads, the bad area does not.
  dd if="$image" of=/dev/null bs=1M skip=$((fail_mib - 1)) count=1 iflag=direct status=none 2>/dev/null ||
    { no_drive "The image does not read before $fail_mib MiB: no failing drive."; return 1; }
  if dd if="$image" of=/dev/null bs=1M skip="$fail_mib" count=1 iflag=direct status=none 2>/dev/null; then
    no_drive "The image reads past the cut at $fail_mib MiB: no failing drive."
    return 1
  fi
  link="$WINEPREFIX/dosdevices/physicaldrive$drive"
  rm -f "$link"
  ln -s "$image" "$link" || { link=""; no_drive "No link $WINEPREFIX/dosdevices/physicaldrive$drive."; return 1; }
  QZ_FAILING_DRIVE=$drive
  QZ_FAILING_AT=$((fail_mib * 1048576))
  export QZ_FAILING_DRIVE QZ_FAILING_AT
  echo "Failing drive $drive: $image on $device, reads fail from $fail_mib MiB"
}

trap undo EXIT
trap 'exit 130' INT TERM
export QZ_FAILING_DRIVE="" QZ_FAILING_AT="" QZ_FAILING_REASON=""
make_drive || undo
"$@"
