#!/usr/bin/env python3
"""Local HTTP server for the tests, on 127.0.0.1 and a free port.

  http_server.py --daemon --state DIR   start in the background; writes DIR/server.port, DIR/server.pid
  http_server.py --stop --state DIR     stop it
  http_server.py --port P               run in the foreground

Routes (N, K, MS are decimal numbers; bodies follow pattern_byte below):
  /bytes/N                 N pattern bytes with Content-Length; honours "Range: bytes=a-b" / "a-" with 206
  /bytes/N?nolength=1      same body without Content-Length, ended by closing the connection
  /bytes/N?delay=MS&chunk=C  body sent in chunks of C bytes with MS ms between them
  /connection-close/N      N bytes with the header line "Connection: CLOSE"
  /status/CODE             that status with a short text body
  /redirect/N              302 to /redirect/N-1; /redirect/0 answers 200 "done"
  /redirect-to?url=U       302 to U (any scheme)
  /stall/N?length=L        Content-Length L (default 1 MiB), N bytes, then nothing (until the client goes)
  /drop/N?length=L         Content-Length L (default 1 MiB), N bytes, then the connection is closed
  /flaky/ID/K/N            the first K requests for ID drop the connection after the headers; later ones give /bytes/N
                           (with after=MS a dropped request waits MS ms after its first bytes)
  /echo                    body = request body (POST) ; header X-Method
  /auth                    body = the Authorization header's value (empty when none)
  /headers                 body = all request header lines
  /count/ID                body = how many requests /flaky/ID (or the two routes below) has seen
  /status-then/ID/K/CODE/N the first K requests for ID answer status CODE; later ones give /bytes/N
  /trickle-then/ID/K/N?chunk=C&delay=MS  the first K requests for ID send N bytes' length, then C bytes
                           every MS ms (until the client goes); later ones give /bytes/N at full speed
  /times/ID                body = arrival times (seconds) of the requests for ID, one per line
  /request-line/...        body = the request line as received (raw bytes, no line end)
  /hold/ID/N?wait=S        answers as /bytes/N (same options) once /release/ID has been asked for,
                           or after S seconds (default 30); a release may also come first;
                           with at=K the answer sends its headers and K bytes first, then waits
  /release/ID              body "released"; lets the /hold/ID requests answer
  /answer/CODE?n=N&h=H...  status CODE, each h a header line "Name: value", N pattern bytes;
                           Content-Length N unless length=L (announce L) or length=none (no
                           length, ended by closing the connection); chunked=1 sends the body
                           chunked, with a Content-Length line only when length=L is given;
                           each r a raw header line sent as given (blanks and tabs kept), after
                           the h lines; each t a raw trailer line after a chunked body; each i a
                           raw header line of an interim "103 Early Hints" answer sent first;
                           v=V sends V in place of the final answer's version ("HTTP/1.1")
"""
import argparse
import os
import signal
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit, parse_qs


def pattern_byte(i):
    return (i * 31 + (i >> 8)) & 0xFF


_PERIOD = bytes(pattern_byte(i) for i in range(65536 * 4))


def pattern(offset, length):
    """Bytes offset..offset+length of the pattern (period 2^16*... computed in blocks)."""
    out = bytearray()
    while length > 0:
        # pattern_byte(i) depends on i mod 2^16 only through (i*31) & 0xFF and (i>>8)&0xFF,
        # which repeats every 65536 bytes.
        start = offset % 65536
        take = min(length, len(_PERIOD) - start)
        out += _PERIOD[start:start + take]
        offset += take
        length -= take
    return bytes(out)


_flaky = {}
_flaky_lock = threading.Lock()
_arrivals = {}
_releases = {}


def _release_event(key):
    with _flaky_lock:
        return _releases.setdefault(key, threading.Event())


def _arrive(key):
    """Counts a request for key and records its arrival time; returns how many came before."""
    with _flaky_lock:
        seen = _flaky.get(key, 0)
        _flaky[key] = seen + 1
        _arrivals.setdefault(key, []).append(time.time())
    return seen


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def _send(self, code, body=b"", headers=None, length=True):
        self.send_response(code)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD" and body:
            self.wfile.write(body)

    def _bytes(self, n, q):
        if q.get("nolength"):
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            self._stream(0, n, q)
            return
        rng = self.headers.get("Range")
        if rng and rng.startswith("bytes="):
            a, _, b = rng[6:].partition("-")
            first = int(a) if a else 0
            last = int(b) if b else n - 1
            last = min(last, n - 1)
            if first >= n or first > last:
                self._send(416, b"", {"Content-Range": "bytes */%d" % n})
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, n))
            self.send_header("Content-Length", str(last - first + 1))
            self.end_headers()
            self._stream(first, last - first + 1, q)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(n))
        self.end_headers()
        self._stream(0, n, q)

    def _stream(self, offset, length, q):
        if self.command == "HEAD":
            return
        chunk = int(q.get("chunk", 1 << 20))
        delay = int(q.get("delay", 0)) / 1000.0
        end = offset + length
        while offset < end:
            take = min(chunk, end - offset)
            self.wfile.write(pattern(offset, take))
            offset += take
            if delay and offset < end:
                self.wfile.flush()
                time.sleep(delay)

    def do_HEAD(self):
        self.do_GET()

    def do_POST(self):
        self.do_GET()

    def do_GET(self):
        url = urlsplit(self.path)
        q = {k: v[-1] for k, v in parse_qs(url.query).items()}
        parts = [p for p in url.path.split("/") if p]
        body = b""
        n = int(self.headers.get("Content-Length") or 0)
        if n:
            body = self.rfile.read(n)
        try:
            self._route(parts, q, body)
        except (BrokenPipeError, ConnectionResetError, ConnectionAbortedError):
            self.close_connection = True

    def _route(self, parts, q, body):
        head = parts[0] if parts else ""
        if head == "bytes" and len(parts) == 2:
            self._bytes(int(parts[1]), q)
        elif head == "connection-close" and len(parts) == 2:
            data = pattern(0, int(parts[1]))
            self._send(200, data, {"Connection": "CLOSE"})
            self.close_connection = True
        elif head == "status" and len(parts) == 2:
            code = int(parts[1])
            self._send(code, ("status %d\n" % code).encode())
        elif head == "redirect" and len(parts) == 2:
            left = int(parts[1])
            if left <= 0:
                self._send(200, b"done")
            else:
                self._send(302, b"", {"Location": "/redirect/%d" % (left - 1)})
        elif head == "redirect-to":
            self._send(302, b"", {"Location": q.get("url", "/")})
        elif head in ("stall", "drop") and len(parts) == 2:
            sent = int(parts[1])
            length = int(q.get("length", 1 << 20))
            self.send_response(200)
            self.send_header("Content-Length", str(length))
            self.end_headers()
            self.wfile.write(pattern(0, sent))
            self.wfile.flush()
            self.close_connection = True
            if head == "stall":
                self._wait_for_client_gone(600)
            else:
                self._hard_close()
        elif head == "flaky" and len(parts) == 4:
            key = parts[1]
            with _flaky_lock:
                seen = _flaky.get(key, 0)
                _flaky[key] = seen + 1
            if seen < int(parts[2]):
                self.send_response(200)
                self.send_header("Content-Length", parts[3])
                self.end_headers()
                self.wfile.write(pattern(0, min(10, int(parts[3]) - 1)) if int(parts[3]) > 1 else b"")
                self.wfile.flush()
                time.sleep(int(q.get("after", 0)) / 1000.0)
                self.close_connection = True
                self._hard_close()
            else:
                self._bytes(int(parts[3]), q)
        elif head == "status-then" and len(parts) == 5:
            if _arrive(parts[1]) < int(parts[2]):
                code = int(parts[3])
                self._send(code, ("status %d\n" % code).encode())
            else:
                self._bytes(int(parts[4]), {})
        elif head == "trickle-then" and len(parts) == 4:
            if _arrive(parts[1]) < int(parts[2]):
                self._bytes(int(parts[3]), q)
            else:
                self._bytes(int(parts[3]), {})
        elif head == "times" and len(parts) == 2:
            with _flaky_lock:
                times = list(_arrivals.get(parts[1], []))
            self._send(200, "".join("%.3f\n" % t for t in times).encode())
        elif head == "count" and len(parts) == 2:
            with _flaky_lock:
                seen = _flaky.get(parts[1], 0)
            self._send(200, str(seen).encode())
        elif head == "echo":
            self._send(200, body, {"X-Method": self.command})
        elif head == "auth":
            self._send(200, (self.headers.get("Authorization") or "").encode())
        elif head == "headers":
            self._send(200, str(self.headers).encode())
        elif head == "request-line":
            self._send(200, self.requestline.encode("latin-1"))
        elif head == "hold" and len(parts) == 3:
            n, at = int(parts[2]), min(int(q.get("at", 0)), int(parts[2]))
            if at:
                self.send_response(200)
                self.send_header("Content-Length", str(n))
                self.end_headers()
                self.wfile.write(pattern(0, at))
                self.wfile.flush()
            _release_event(parts[1]).wait(float(q.get("wait", 30)))
            if at:
                self._stream(at, n - at, q)
            else:
                self._bytes(n, q)
        elif head == "release" and len(parts) == 2:
            _release_event(parts[1]).set()
            self._send(200, b"released")
        elif head == "answer" and len(parts) == 2:
            self._answer(int(parts[1]), q)
        else:
            self._send(404, b"no such route\n")

    def _answer(self, code, q):
        query = parse_qs(urlsplit(self.path).query)
        lines = query.get("h", [])
        n = int(q.get("n", 0))
        length = q.get("length", str(n))
        chunked = bool(q.get("chunked"))
        if "i" in query:
            interim = "".join(line + "\r\n" for line in query["i"])
            self.wfile.write(("HTTP/1.1 103 Early Hints\r\n" + interim + "\r\n").encode("latin-1"))
        self.send_response(code)
        if "v" in q:
            status = self._headers_buffer[0]
            self._headers_buffer[0] = q["v"].encode("latin-1") + status[status.index(b" "):]
        for line in lines:
            name, _, value = line.partition(":")
            self.send_header(name.strip(), value.strip())
        for line in query.get("r", []):
            self._headers_buffer.append((line + "\r\n").encode("latin-1"))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
            if "length" in q:
                self.send_header("Content-Length", length)
        elif length == "none":
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", length)
        self.end_headers()
        if self.command != "HEAD" and chunked:
            for at in range(0, n, 16384):
                piece = pattern(at, min(16384, n - at))
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            trailers = "".join(line + "\r\n" for line in query.get("t", []))
            self.wfile.write(b"0\r\n" + trailers.encode("latin-1") + b"\r\n")
            return
        if self.command != "HEAD":
            self.wfile.write(pattern(0, n))
        if length != "none" and int(length) != n:
            self.wfile.flush()
            self.close_connection = True

    def _hard_close(self):
        try:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
        except OSError:
            pass
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _wait_for_client_gone(self, seconds):
        self.connection.settimeout(1.0)
        end = time.time() + seconds
        while time.time() < end:
            try:
                if not self.connection.recv(4096):
                    return
            except socket.timeout:
                continue
            except OSError:
                return


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 128


def _is_our_server(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return False
    return any(arg.endswith(b"http_server.py") for arg in args) and b"--daemon" in args


def stop_daemon(state):
    """Ends the daemon recorded in state/server.pid (if it is still ours) and waits for it."""
    pid_file = os.path.join(state, "server.pid")
    try:
        pid = int(open(pid_file).read())
    except (OSError, ValueError):
        pid = 0
    # The pid may have been reused by an unrelated process since.
    if pid > 0 and _is_our_server(pid):
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
        for _ in range(100):
            if not _is_our_server(pid):
                break
            time.sleep(0.05)
    for f in ("server.pid", "server.port"):
        try:
            os.remove(os.path.join(state, f))
        except OSError:
            pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--state")
    ap.add_argument("--daemon", action="store_true")
    ap.add_argument("--stop", action="store_true")
    ap.add_argument("--port", type=int, default=0)
    a = ap.parse_args()
    if a.stop or a.daemon:
        # A start ends the server that an earlier start of the same state folder
        # left running (ctest --repeat starts the fixture once per round), so
        # that starts and stops pair up.
        stop_daemon(a.state)
    if a.stop:
        return 0
    server = Server(("127.0.0.1", a.port), Handler)
    port = server.server_address[1]
    if a.daemon:
        # The socket listens already; the parent publishes the child's pid and the
        # port before it returns, so tests that start after it find the server.
        os.makedirs(a.state, exist_ok=True)
        child = os.fork()
        if child:
            with open(os.path.join(a.state, "server.pid"), "w") as f:
                f.write(str(child))
            with open(os.path.join(a.state, "server.port.tmp"), "w") as f:
                f.write(str(port))
            os.replace(os.path.join(a.state, "server.port.tmp"), os.path.join(a.state, "server.port"))
            os._exit(0)
        os.setsid()
        devnull = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(devnull, fd)
    else:
        print(port, flush=True)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
