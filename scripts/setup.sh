#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian bookworm machine
# (run as root) and cross-builds libcurl from Debian's source package.
# Idempotent: a second run changes nothing and skips the libcurl build.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
deps="$repo/deps"
export DEBIAN_FRONTEND=noninteractive

if [ "$(id -u)" != 0 ]; then
  echo "setup.sh must run as root" >&2; exit 1
fi

# i386 for wine32; deb-src entries so that apt-get source finds curl.
# Under pipefail "cmd | grep -q" fails (141) when grep stops reading before
# cmd has written everything, so every answer is read whole first.
need_update=0
if ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
  dpkg --add-architecture i386
  need_update=1
fi
has_src() {
  grep -rqsE '^\s*(Types:.*deb-src|deb-src\s)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
if ! has_src; then
  need_update=1
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > /etc/apt/sources.list.d/debian-src.sources
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^\s*deb\s' /etc/apt/sources.list | grep -E 'debian' | sed -E 's/^\s*deb\s/deb-src /' \
      > /etc/apt/sources.list.d/debian-src.list
  fi
fi

pkgs=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
      wine wine32:i386 libboost-dev googletest xvfb x11-apps imagemagick nsis
      fonts-wine python3 cmake make dpkg-dev bc)
missing=()
for p in "${pkgs[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" = "install ok installed" ] || missing+=("$p")
done
curl_src=$(apt-cache showsrc curl 2>/dev/null || true)
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ] || ! grep -q '^Version:' <<<"$curl_src"; then
  apt-get update
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Boost's header-only libraries for the cross compiler: a folder holding only
# a link to the host's boost headers, so no glibc header becomes visible.
mkdir -p "$deps/boost-include"
ln -sfn /usr/include/boost "$deps/boost-include/boost"

# libcurl: static, HTTP only, no TLS/zlib/IDN; also curl.exe as a reference.
"$repo/scripts/build-curl.sh"
echo "setup done"
