#!/usr/bin/env bash
# A tiny full-disk drive for the text-file tests: a 64 KiB tmpfs shown as a
# drive of one Wine prefix.
#   full_disk_drive.sh mount DIR PREFIX LETTER    mount DIR, link it as LETTER:
#   full_disk_drive.sh unmount DIR PREFIX LETTER  remove the link, unmount DIR
# Mounting needs root (and the right to mount); without it nothing is mounted,
# the setup still succeeds and the test skips.
set -u
action=$1 dir=$2 prefix=$3 letter=$4
link="$prefix/dosdevices/$letter:"
release() {
  rm -f "$link"
  if mountpoint -q "$dir"; then
    umount "$dir" 2>/dev/null || umount -l "$dir"
  fi
  [ -d "$dir" ] && rmdir "$dir"
  return 0
}
case $action in
  mount)
    # A run that was cut short may have left its drive behind.
    release
    if [ "$(id -u)" != 0 ]; then
      echo "not root: no full-disk drive, the test skips"
      exit 0
    fi
    [ -d "$prefix/dosdevices" ] || { echo "no prefix at $prefix"; exit 1; }
    mkdir -p "$dir" || exit 1
    if ! mount -t tmpfs -o size=64k tmpfs "$dir"; then
      rmdir "$dir"
      echo "tmpfs cannot be mounted here: no full-disk drive, the test skips"
      exit 0
    fi
    ln -s "$dir" "$link"
    ;;
  unmount)
    release
    ;;
  *)
    echo "usage: $0 mount|unmount DIR PREFIX LETTER" >&2
    exit 2
    ;;
esac
