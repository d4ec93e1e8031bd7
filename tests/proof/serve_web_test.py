#!/usr/bin/python3
"""scripts/serve-web.py against 127.0.0.1 only, as a hostile client would use it.

    serve_web_test.py SERVE_WEB_PY

- Only regular files whose real path lies in the folder are served: a link
  out of it (to /etc, to a file beside the folder), a FIFO, a folder, a path
  climbing out are 404; a NUL byte in the path is 400; a link that stays in
  the folder is followed.
- 500 half-sent requests: the server still answers a real one, and cuts the
  half-sent ones, a request sent a byte at a time among them, within a few
  seconds.
- With 128 file descriptors and 200 idle connections it still answers and
  does not spin.

Exits 0 when all holds, 1 when something does not.
"""
import os
import resource
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

WAIT = 20.0         # bound on anything the server should do at once
CUT_WITHIN = 10.0   # its time limit for a request is a few seconds
IDLE_CORE_LIMIT = 0.5


class Failure(Exception):
    pass


def start_server(script, folder, descriptors=None):
    def limit():
        if descriptors:
            resource.setrlimit(resource.RLIMIT_NOFILE, (descriptors, descriptors))
    server = subprocess.Popen([sys.executable, script, folder, "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, preexec_fn=limit)
    line = server.stdout.readline()
    if "http://127.0.0.1:" not in line:
        server.kill()
        raise Failure("the server did not start: %r" % line)
    return server, int(line.split("http://127.0.0.1:")[1].split("/")[0])


def connect(port):
    sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
    return sock


def get(port, path):
    """The status and body of one request."""
    with connect(port) as sock:
        sock.sendall(b"GET " + path + b" HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n")
        answer = b""
        while chunk := sock.recv(65536):
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    return int(head.split(b" ")[1]), body


def cut(sock):
    """Whether the server has closed the connection (within CUT_WITHIN)."""
    sock.settimeout(CUT_WITHIN)
    try:
        while sock.recv(4096):
            pass
        return True
    except (ConnectionResetError, BrokenPipeError):
        return True
    except socket.timeout:
        return False


def closed_by_server(sock):
    """Whether the server has ended the connection, asked without waiting."""
    if not select.select([sock], [], [], 0)[0]:
        return False
    try:
        return sock.recv(1, socket.MSG_PEEK) == b""
    except (ConnectionResetError, BrokenPipeError):
        return True


def stop(server, connections):
    for sock in connections:
        sock.close()
    server.kill()
    server.wait()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def check_paths(script, scratch):
    folder = os.path.join(scratch, "site")
    os.mkdir(folder)
    with open(os.path.join(folder, "spritedemo.html"), "w") as page:
        page.write("<p>page</p>")
    with open(os.path.join(scratch, "beside.txt"), "w") as beside:
        beside.write("secret")
    os.symlink("/etc", os.path.join(folder, "etc"))
    os.symlink(os.path.join(scratch, "beside.txt"), os.path.join(folder, "beside.txt"))
    os.symlink("spritedemo.html", os.path.join(folder, "page.html"))
    os.mkfifo(os.path.join(folder, "fifo"))
    os.mkdir(os.path.join(folder, "inner"))
    cases = [
        (b"/spritedemo.html", 200, b"<p>page</p>"),
        (b"/page.html", 200, b"<p>page</p>"),           # a link within the folder
        (b"/etc/passwd", 404, None),                     # a link out of it
        (b"/beside.txt", 404, None),
        (b"/../beside.txt", 404, None),
        (b"/%2e%2e/beside.txt", 404, None),
        (b"/inner/../../beside.txt", 404, None),
        (b"/fifo", 404, None),
        (b"/inner", 404, None),
        (b"/inner/", 404, None),
        (b"/missing.js", 404, None),
        (b"/%00", 400, None),
        (b"/spritedemo.html%00.js", 400, None),
        (b"/", 302, None),
    ]
    server, port = start_server(script, folder)
    try:
        for path, status, body in cases:
            got, content = get(port, path)
            if got != status or (body is not None and content != body):
                raise Failure("%s: %d %r, not %d" % (path.decode(), got, content[:60], status))
        if server.poll() is not None:
            raise Failure("the server ended")
    finally:
        server.kill()
        server.wait()
    print("ok: %d paths: only regular files inside the folder, links out of it refused, NUL is 400" % len(cases))
    return folder


def check_half_sent(script, folder):
    server, port = start_server(script, folder)
    idle = []
    try:
        trickle = connect(port)
        began = time.monotonic()
        for _ in range(500):
            sock = connect(port)
            sock.sendall(b"GET /spritedemo.html HTTP/1.0\r\n")  # and never the rest
            idle.append(sock)
        # Asked before each byte: on a busy machine the 500 connections can
        # take longer than the server's limit, and a byte sent after the cut
        # may still be taken by the socket.
        for byte in b"GET /spritedemo.html HTTP/1.0\r\nX: " + b"y" * 40:
            if closed_by_server(trickle):
                break
            if time.monotonic() - began > CUT_WITHIN:
                raise Failure("a request sent a byte at a time was not cut in %.0f s" % CUT_WITHIN)
            try:
                trickle.send(bytes([byte]))
            except OSError:
                break
            time.sleep(0.25)
        status, _ = get(port, b"/spritedemo.html")
        if status != 200:
            raise Failure("with 500 half-sent requests open the page is %d" % status)
        if not all(cut(sock) for sock in idle[:10] + idle[-10:]):
            raise Failure("half-sent requests were not cut within %.0f s" % CUT_WITHIN)
    finally:
        stop(server, idle)
    print("ok: 500 half-sent requests and one sent a byte at a time: the page is served, the rest cut")


def check_few_descriptors(script, folder):
    server, port = start_server(script, folder, descriptors=128)
    idle = []
    try:
        for _ in range(200):
            idle.append(connect(port))
        status, _ = get(port, b"/spritedemo.html")
        if status != 200:
            raise Failure("with 128 descriptors and 200 idle connections the page is %d" % status)
        before_cpu, before = cpu_seconds(server.pid), time.monotonic()
        time.sleep(2.0)
        share = (cpu_seconds(server.pid) - before_cpu) / (time.monotonic() - before)
        if share >= IDLE_CORE_LIMIT:
            raise Failure("with its descriptors taken the server used %.0f%% of a core" % (share * 100))
        status, _ = get(port, b"/spritedemo.html")
        if status != 200:
            raise Failure("later, the page is %d" % status)
    finally:
        stop(server, idle)
    print("ok: 128 descriptors, 200 idle connections: still served, %.0f%% of a core" % (share * 100))


def main():
    script = os.path.abspath(sys.argv[1])
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 4096)), hard))
    scratch = tempfile.mkdtemp(prefix="spritedemo-serve-")
    try:
        folder = check_paths(script, scratch)
        check_half_sent(script, folder)
        check_few_descriptors(script, folder)
    except (Failure, OSError) as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
