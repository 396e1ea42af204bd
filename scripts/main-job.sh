#!/usr/bin/env bash
# The main job: builds Brisomel.dll and its console host, serves a few sample
# files from a local HTTP server, downloads them with HTTPDownload under the
# progress dialog (Wine, with an Xvfb display of its own when there is no
# DISPLAY), saves a screenshot of the dialog while it runs, compares the
# downloads with the originals and prints a summary.
#   scripts/main-job.sh            (after scripts/setup.sh)
# Output: $BRISOMEL_BUILD/main-job/ (default build/main-job/): the screenshot
# progress-dialog.png and the downloaded files.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISOMEL_BUILD:-$repo/build}
job="$build/main-job"
served="$job/served"
downloads="$job/downloads"
shot="$job/progress-dialog.png"
rate=${MAIN_JOB_RATE:-4000000}   # bytes per second the server sends

echo "== build"
cmake -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)" --target Brisomel brisomel-host >/dev/null
host="$build/plugin/brisomel-host.exe"

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # The job's own Wine prefix: its server ends with the job.
  WINEPREFIX="$job/wineprefix-gui" wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

rm -rf "$served" "$downloads"
mkdir -p "$served" "$downloads"
echo "== sample files"
names=(setup-core.bin readme.txt components.dat)
sizes=(6000000 12345 9000000)
for i in "${!names[@]}"; do
  head -c "${sizes[$i]}" /dev/urandom >"$served/${names[$i]}"
  echo "  ${names[$i]}  ${sizes[$i]} bytes"
done

echo "== local HTTP server"
# python3's http.server, throttled so that the dialog stays up for a few seconds.
port_file="$job/server.port"
rm -f "$port_file"
python3 - "$served" "$port_file" "$rate" <<'PY' &
import functools, http.server, shutil, sys, time
root, port_file, rate = sys.argv[1], sys.argv[2], int(sys.argv[3])
class Slow(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a):
        pass
    def copyfile(self, source, out):
        while True:
            block = source.read(64 * 1024)
            if not block:
                return
            out.write(block)
            time.sleep(len(block) / rate)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Slow, directory=root))
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os; os.replace(port_file + ".tmp", port_file)
server.serve_forever()
PY
pids+=($!)
for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.05; done
port=$(cat "$port_file")
echo "  http://127.0.0.1:$port/"

if [ -z "${DISPLAY:-}" ]; then
  n=73
  while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  export DISPLAY=:$n
  echo "== display: own Xvfb $DISPLAY"
else
  echo "== display: $DISPLAY"
fi
export BRISOMEL_DISPLAY=$DISPLAY BRISOMEL_WITH_DISPLAY=1
# A prefix of the job's own, so that no other Wine program owns its desktop.
export BRISOMEL_BUILD="$job"
"$repo/scripts/wine-run.sh" --init

winjob="Z:$(echo "$downloads" | tr / '\\')"
urls=""
paths=""
for name in "${names[@]}"; do
  urls="$urls http://127.0.0.1:$port/$name"
  paths="$paths $winjob\\$name"
done

echo "== HTTPDownload of ${#names[@]} files"
start=$(date +%s.%N)
"$repo/scripts/wine-run.sh" "$host" HTTPDownload "$urls" "$paths" >"$job/result.txt" 2>"$job/host.err" &
download=$!

# The screenshot: the dialog window itself once it is up, else the whole screen.
rm -f "$shot"
for _ in $(seq 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Veloquin Installation"'; then break; fi
  sleep 0.1
done
sleep 1.0
if xwininfo -name "Veloquin Installation" >/dev/null 2>&1; then
  xwd -silent -name "Veloquin Installation" | convert xwd:- "$shot" || true
else
  xwd -silent -root | convert xwd:- "$shot" || true
fi
wait "$download" || true
end=$(date +%s.%N)
result=$(tr -d '\r\n' <"$job/result.txt")

echo "== summary"
status=0
total=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if cmp -s "$served/$name" "$downloads/$name"; then
    verdict=identical
  else
    verdict=DIFFERENT
    status=1
  fi
  total=$((total + sizes[i]))
  printf '  %-16s %10d bytes  %s\n' "$name" "${sizes[$i]}" "$verdict"
done
seconds=$(echo "$end - $start" | bc)
printf '  HTTPDownload returned %s after %.1f s (%d bytes, server limited to %d bytes/s)\n' \
  "${result:-nothing}" "$seconds" "$total" "$rate"
if [ -s "$shot" ]; then
  echo "  screenshot: $shot ($(identify -format '%wx%h' "$shot" 2>/dev/null || echo png))"
else
  echo "  screenshot: none"; status=1
fi
[ "$result" = 1 ] || status=1
if [ $status = 0 ]; then echo "main job: ok"; else echo "main job: FAILED"; fi
exit $status
