#!/usr/bin/env python3
"""Serves the web build of the demo on 127.0.0.1 only.

    serve-web.py FOLDER [PORT]

PORT 0 takes any free port. The first line on standard output says the
address of the page. Only regular files whose real path lies inside FOLDER
are served, a symbolic link that leads out of it is not followed, and a
path that cannot name a file (a NUL byte in it) is answered 400.

Each connection has a few seconds to send its request and a minute in all;
the connections open at once are bounded, and when all are taken the one
that has waited longest without sending its request makes way, so that
idle or half-sent connections never keep others from being served.
"""
import errno
import http.server
import mimetypes
import os
import resource
import socket
import stat
import sys
import threading
import time
import urllib.parse

REQUEST_SECONDS = 5.0
CONNECTION_SECONDS = 60.0
MOST_CONNECTIONS = 64
TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream"}


class Connections:
    """The open connections, when each began and whether its request came."""

    def __init__(self, limit):
        self.lock = threading.Condition()
        self.limit = limit
        self.open = {}  # socket: [began, request received]

    def admit(self, connection):
        with self.lock:
            while len(self.open) >= self.limit:
                waiting = [(began, sock) for sock, (began, received) in self.open.items() if not received]
                if waiting:
                    cut(min(waiting, key=lambda entry: entry[0])[1])
                self.lock.wait(0.5)
            self.open[connection] = [time.monotonic(), False]

    def received(self, connection):
        with self.lock:
            if connection in self.open:
                self.open[connection][1] = True

    def closed(self, connection):
        with self.lock:
            self.open.pop(connection, None)
            self.lock.notify_all()

    def watch(self):
        """Cuts connections past their time, for ever (a daemon thread)."""
        while True:
            time.sleep(0.25)
            now = time.monotonic()
            with self.lock:
                late = [sock for sock, (began, received) in self.open.items()
                        if now - began > CONNECTION_SECONDS or (not received and now - began > REQUEST_SECONDS)]
            for sock in late:
                cut(sock)


def cut(connection):
    """Wakes the thread reading or writing the connection, which then ends."""
    try:
        connection.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass


class Handler(http.server.BaseHTTPRequestHandler):
    root = ""
    connections = None

    def parse_request(self):
        parsed = super().parse_request()
        self.connections.received(self.connection)
        return parsed

    def do_GET(self):
        self.answer(with_body=True)

    def do_HEAD(self):
        self.answer(with_body=False)

    def answer(self, with_body):
        path = urllib.parse.unquote(self.path.split("?", 1)[0].split("#", 1)[0])
        if "\0" in path or not path.startswith("/"):
            self.send_error(400, "Bad path")
            return
        if path == "/":
            self.send_response(302)
            self.send_header("Location", "/spritedemo.html")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        opened = self.open_inside(path)
        if opened is None:
            self.send_error(404, "Not found")
            return
        with opened as file:
            size = os.fstat(file.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1])
                             or mimetypes.guess_type(path)[0] or "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if with_body:
                while chunk := file.read(65536):
                    self.wfile.write(chunk)

    def open_inside(self, path):
        """The regular file the path names inside the folder, its links
        followed only as far as they stay in it; None for anything else."""
        real = os.path.realpath(os.path.join(self.root, *path.split("/")))
        if os.path.commonpath([real, self.root]) != self.root:
            return None
        try:
            # Non-blocking, so that a FIFO put there in the meantime cannot hold the thread.
            descriptor = os.open(real, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW)
        except OSError:
            return None
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            os.close(descriptor)
            return None
        os.set_blocking(descriptor, True)
        return os.fdopen(descriptor, "rb")

    def end_headers(self):
        # A rebuilt page must not meet an old .wasm or .data in the cache.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128

    def get_request(self):
        try:
            return super().get_request()
        except OSError as error:
            # Out of descriptors: wait for some to be freed rather than spin.
            if error.errno in (errno.EMFILE, errno.ENFILE):
                time.sleep(0.1)
            raise

    def process_request(self, request, client_address):
        self.RequestHandlerClass.connections.admit(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        super().shutdown_request(request)
        self.RequestHandlerClass.connections.closed(request)

    def handle_error(self, request, client_address):
        # A connection cut or dropped by its client is nothing to report.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError, OSError)):
            super().handle_error(request, client_address)


def connection_limit():
    """MOST_CONNECTIONS, or fewer where the descriptors would run out: each
    connection takes two at most (its socket and the file it sends)."""
    soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft == resource.RLIM_INFINITY:
        return MOST_CONNECTIONS
    return max(1, min(MOST_CONNECTIONS, (soft - 16) // 2))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve-web.py FOLDER [PORT]")
    Handler.root = os.path.realpath(sys.argv[1])
    if not os.path.isdir(Handler.root):
        sys.exit(f"serve-web.py: {sys.argv[1]} is not a folder")
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    Handler.connections = Connections(connection_limit())
    Handler.timeout = REQUEST_SECONDS  # no single read or write waits longer
    try:
        server = Server(("127.0.0.1", port), Handler)
    except OSError as error:
        sys.exit(f"serve-web.py: cannot listen on 127.0.0.1:{port}: {error.strerror}")
    threading.Thread(target=Handler.connections.watch, daemon=True).start()
    print(f"Open http://127.0.0.1:{server.server_port}/spritedemo.html (Ctrl-C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
