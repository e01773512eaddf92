#!/usr/bin/env python3
"""An update mirror for the tests and the demo (not a web server).

Serves the files of one folder over HTTP on 127.0.0.1 (port 0: any free
port, written to --port-file), as the client's updaters ask for them: the
request line carries the absolute URL ("GET http://host:port/path"), whose
scheme and host are dropped before the path is looked up under --root
(percent-decoded; "..", absolute and NUL-holding paths are answered 404).

Every answer has a Content-Length and an ETag (the MD5 of the content in
quotes); a request whose If-None-Match names it gets 304. A mode per file
(--modes: a JSON object of path -> mode, "*" for every other) or for all
(--mode) makes the answer misbehave:

  normal   200 with the file
  404      404 with a short body
  close    the connection closed before any status line
  split    the header padded so that its blank line straddles bytes 1024
  wrong    200 with other bytes than the file's (a digest check must fail)
  short    a Content-Length larger than the body sent, then the close
  stall    the status line and part of the header, then nothing
  chunked  the file in chunks of 7, 1000 and the rest bytes
  gzip     the file compressed by the gzip tool
  endless  200 without a Content-Length, then the file's bytes over and
           over until the client goes (or --timeout)
  huge     the same after "Content-Length: 99999999999999999"
  trickle  200 with the file's length, then one byte every
           --trickle-seconds
  folder   200 with the body "folder\n" whether or not the path names a
           file (a mirror that serves names the client must refuse:
           "maps/.", "maps/x/", ".")

With --black-hole the port answers nothing at all: it listens with a
backlog of one that two connections of its own fill, and never accepts,
so the kernel drops every SYN (a mirror that never answers the
connection).

Each request is appended to --log as one line: the path, a tab, the Host
header, a tab, the If-None-Match header. A trickle answer's progress is
appended to --sent: "path<tab>sent N of T" after each byte, then
"path<tab>cut after N of T" when the client went away first, or
"path<tab>done" (a test sees the download in flight, and where it ended). The server ends by itself after
--timeout seconds, a stalled answer after --stall-seconds.
"""

import argparse
import hashlib
import http.server
import json
import os
import select
import socket
import subprocess
import sys
import threading
import time
import urllib.parse

from accept_queue import fill_accept_queue

HEADER_SPLIT_AT = 1024
FOLDER_BODY = b"folder\n"


class MirrorHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "mirror"
    sys_version = ""

    def log_message(self, *args):
        pass

    def relative_path(self):
        target = self.path
        if "://" in target:
            target = target.split("://", 1)[1]
            slash = target.find("/")
            target = target[slash:] if slash >= 0 else "/"
        target = target.split("?", 1)[0]
        return urllib.parse.unquote(target).lstrip("/")

    def record(self, path):
        line = "%s\t%s\t%s\n" % (path, self.headers.get("Host", ""), self.headers.get("If-None-Match", ""))
        with self.server.log_lock:
            if self.server.log_path:
                with open(self.server.log_path, "a") as log:
                    log.write(line)

    def mode_for(self, path):
        modes = self.server.modes
        return modes.get(path, modes.get("*", self.server.default_mode))

    def send_raw(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def send_answer(self, status, reason, body, headers=(), pad_to_split=False):
        head = "HTTP/1.1 %d %s\r\n" % (status, reason)
        for name, value in headers:
            head += "%s: %s\r\n" % (name, value)
        head += "Connection: close\r\n"
        if pad_to_split:
            # The blank line's four bytes begin two bytes before the split.
            base = len(head) + len("X-Pad: \r\n")
            head += "X-Pad: %s\r\n" % ("p" * max(0, HEADER_SPLIT_AT - base))
        head += "\r\n"
        self.send_raw(head.encode("latin-1"))
        self.close_connection = True
        if body:
            self.send_raw(body)

    def do_GET(self):
        path = self.relative_path()
        self.record(path)
        if self.mode_for(path) == "folder":
            self.send_answer(200, "OK", FOLDER_BODY, [("Content-Length", str(len(FOLDER_BODY)))])
            return
        full = os.path.join(self.server.root, path)
        parts = path.split("/")
        if not path or "\0" in path or ".." in parts or os.path.isabs(path) or not os.path.isfile(full):
            self.send_answer(404, "Not Found", b"not found\n", [("Content-Length", "10")])
            return
        mode = self.mode_for(path)
        if mode == "404":
            self.send_answer(404, "Not Found", b"not found\n", [("Content-Length", "10")])
            return
        if mode == "close":
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        with open(full, "rb") as f:
            data = f.read()
        if mode == "gzip":
            data = subprocess.run(["gzip", "-c", "-n"], input=data, stdout=subprocess.PIPE, check=True).stdout
        etag = '"%s"' % hashlib.md5(data).hexdigest()
        if self.headers.get("If-None-Match", "") == etag:
            self.send_answer(304, "Not Modified", b"", [("ETag", etag)])
            return
        if mode == "wrong":
            data = bytes(b ^ 0x55 for b in data[:64]) + data[64:] if data else b"wrong"
        if mode == "stall":
            self.send_raw(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n" % len(data))
            end = time.monotonic() + self.server.stall_seconds
            while time.monotonic() < end and not self.server.stopping.is_set():
                time.sleep(0.05)
            self.close_connection = True
            return
        if mode in HOSTILE_ANSWERS:
            HOSTILE_ANSWERS[mode](self, data, etag)
            return
        if mode == "chunked":
            self.send_answer(200, "OK", b"", [("Transfer-Encoding", "chunked"), ("ETag", etag)])
            pieces = [data[:7], data[7:1007], data[1007:]]
            for piece in pieces:
                if piece:
                    self.send_raw(b"%x\r\n" % len(piece) + piece + b"\r\n")
            self.send_raw(b"0\r\n\r\n")
            return
        length = len(data)
        if mode == "short":
            length = len(data) + 100
        headers = [("Content-Length", str(length)), ("ETag", etag), ("Content-Type", "application/octet-stream")]
        self.send_answer(200, "OK", b"", headers, pad_to_split=(mode == "split"))
        view = memoryview(data)
        for start in range(0, len(data), 65536):
            self.wfile.write(view[start:start + 65536])
        self.wfile.flush()


def answer_endless(handler, data, etag, headers=()):
    """A body that never ends: the file repeated while the client reads."""
    handler.send_answer(200, "OK", b"", [("ETag", etag)] + list(headers))
    block = (data or b"x") * max(1, 65536 // max(1, len(data)))
    try:
        while not handler.server.stopping.is_set():
            handler.wfile.write(block)
    except OSError:
        pass


def answer_huge(handler, data, etag):
    answer_endless(handler, data, etag, [("Content-Length", "99999999999999999")])


def note_sent(handler, text):
    with handler.server.log_lock:
        if handler.server.sent_path:
            with open(handler.server.sent_path, "a") as log:
                log.write("%s\t%s\n" % (handler.relative_path(), text))


def client_gone(connection, seconds, stopping):
    """Waits that long for the client to close its side (True when it did)."""
    readable, _, _ = select.select([connection], [], [], seconds)
    if not readable:
        return False
    try:
        if connection.recv(1, socket.MSG_PEEK) == b"":
            return True
    except OSError:
        return True
    # Bytes the client sent after its request: the pause still goes by.
    stopping.wait(seconds)
    return False


def answer_trickle(handler, data, etag):
    """The whole length announced, then a byte now and then."""
    handler.send_answer(200, "OK", b"", [("Content-Length", str(len(data))), ("ETag", etag)])
    sent = 0
    try:
        for i in range(len(data)):
            handler.send_raw(data[i:i + 1])
            sent += 1
            note_sent(handler, "sent %d of %d" % (sent, len(data)))
            if handler.server.stopping.is_set():
                return
            if client_gone(handler.connection, handler.server.trickle_seconds, handler.server.stopping):
                break
    except OSError:
        pass
    note_sent(handler, "done" if sent == len(data) else "cut after %d of %d" % (sent, len(data)))


HOSTILE_ANSWERS = {"endless": answer_endless, "huge": answer_huge, "trickle": answer_trickle}


class MirrorServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def write_port(port, port_file):
    if port_file:
        temporary = port_file + ".part"
        with open(temporary, "w") as f:
            f.write("%d\n" % port)
        os.replace(temporary, port_file)
    else:
        print(port, flush=True)


def serve_black_hole(args):
    """Listens with a full backlog until --timeout: no SYN is answered."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", args.port))
    fillers = fill_accept_queue(listener)
    write_port(listener.getsockname()[1], args.port_file)
    try:
        time.sleep(args.timeout)
    except KeyboardInterrupt:
        pass
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    parser.add_argument("--sent", help="a trickle answer's progress goes here, a line per byte")
    parser.add_argument("--mode", default="normal")
    parser.add_argument("--modes", help="JSON file: path -> mode")
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--stall-seconds", type=float, default=60)
    parser.add_argument("--trickle-seconds", type=float, default=20)
    parser.add_argument("--black-hole", action="store_true", help="answer no connection at all")
    args = parser.parse_args()
    if args.black_hole:
        return serve_black_hole(args)

    server = MirrorServer(("127.0.0.1", args.port), MirrorHandler)
    server.root = os.path.abspath(args.root)
    server.default_mode = args.mode
    server.modes = {}
    if args.modes:
        with open(args.modes) as f:
            server.modes = json.load(f)
    server.log_path = args.log
    server.sent_path = args.sent
    server.log_lock = threading.Lock()
    server.stall_seconds = args.stall_seconds
    server.trickle_seconds = args.trickle_seconds
    server.stopping = threading.Event()
    write_port(server.server_address[1], args.port_file)

    def stop_later():
        server.stopping.wait(args.timeout)
        server.stopping.set()
        server.shutdown()

    threading.Thread(target=stop_later, daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    server.stopping.set()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
