#!/usr/bin/env bash
# Cross-builds a static, HTTP-only libcurl (and curl.exe) for i686 Windows from
# Debian's curl source package into deps/curl. Skips the work when the same
# version is already built.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
deps="$repo/deps"
mkdir -p "$deps/src"
cd "$deps/src"

version=$(apt-cache showsrc curl | awk '/^Version:/{print $2}' | sort -V | tail -n1)
[ -n "$version" ] || { echo "no curl source package found" >&2; exit 1; }

options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF -DHTTP_ONLY=ON
  -DCURL_USE_SCHANNEL=OFF -DCURL_USE_OPENSSL=OFF -DCURL_USE_MBEDTLS=OFF -DCURL_USE_WOLFSSL=OFF
  -DCURL_USE_BEARSSL=OFF -DCURL_USE_NSS=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF
  -DCURL_USE_LIBPSL=OFF -DENABLE_MANUAL=OFF -DBUILD_TESTING=OFF -DBUILD_CURL_EXE=ON
  # Features that only options the engine never sets would switch on (cookies,
  # forms, alt-svc, HSTS, DNS over HTTPS, netrc, authentication other than
  # Basic, the built-in progress meter, verbose texts, the option list API):
  # left out, they cost the DLL about 120 KB.
  -DCURL_DISABLE_ALTSVC=ON -DCURL_DISABLE_COOKIES=ON -DCURL_DISABLE_CRYPTO_AUTH=ON
  -DCURL_DISABLE_DOH=ON -DCURL_DISABLE_GETOPTIONS=ON -DCURL_DISABLE_HSTS=ON
  -DCURL_DISABLE_MIME=ON -DCURL_DISABLE_NETRC=ON -DCURL_DISABLE_PROGRESS_METER=ON
  -DCURL_DISABLE_VERBOSE_STRINGS=ON
  -DCMAKE_EXE_LINKER_FLAGS=-static
)
# The stamp names the version and the options, so that a build made with
# other options is made again.
hash=$(printf '%s\n' "${options[@]}" | sha256sum | cut -c1-12)
stamp="$deps/curl/.built-$version-$hash"
if [ -f "$stamp" ]; then
  echo "libcurl $version already built"; exit 0
fi

rm -rf "$deps/src"/curl-* "$deps/src"/curl_* "$deps/curl-build" "$deps/curl.new"
apt-get source --download-only "curl=$version"
dsc=$(ls curl_*.dsc | head -n1)
dpkg-source --no-check -x "$dsc" curl-src >/dev/null

cmake -S curl-src -B "$deps/curl-build" \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/i686-w64-mingw32.cmake" \
  -DCMAKE_INSTALL_PREFIX="$deps/curl.new" "${options[@]}" >/dev/null
cmake --build "$deps/curl-build" -j"$(nproc)" >/dev/null
cmake --install "$deps/curl-build" >/dev/null
touch "$deps/curl.new/.built-$version-$hash"
# Put in place in one step: builds that link meanwhile find the old or the new library.
rm -rf "$deps/curl.old"
[ -d "$deps/curl" ] && mv "$deps/curl" "$deps/curl.old"
mv "$deps/curl.new" "$deps/curl"
rm -rf "$deps/curl.old"
echo "libcurl $version built into $deps/curl"
