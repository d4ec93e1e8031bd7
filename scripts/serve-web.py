#!/usr/bin/env python3
"""Serves the web build of the demo on 127.0.0.1 only.

    serve-web.py FOLDER [PORT]

PORT 0 takes any free port. The first line on standard output says the
address of the page. Only files inside FOLDER are served: the standard
library's handler resolves each path within it.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def end_headers(self):
        # A rebuilt page must not meet an old .wasm or .data in the cache.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        if self.path.split("?")[0] == "/":
            self.send_response(302)
            self.send_header("Location", "/spritedemo.html")
            self.end_headers()
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "No listing")
        return None


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve-web.py FOLDER [PORT]")
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit(f"serve-web.py: cannot listen on 127.0.0.1:{port}: {error.strerror}")
    print(f"Open http://127.0.0.1:{server.server_port}/spritedemo.html (Ctrl-C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
