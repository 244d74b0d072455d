#!/usr/bin/env python3
"""A web server for the download tests (mods, self-updates), on 127.0.0.1 and a free port
it prints: files from the folder given (404 for others); "/cut/<name>", which announces the
file's length and stops half way through it; "/nolength/<name>", which sends the file
without a length; and "/big/<name>", which announces 600 MiB and sends nothing."""
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        kind, _, name = self.path.lstrip("/").partition("/")
        if kind not in ("nolength", "cut", "big"):
            return super().do_GET()
        path = os.path.join(self.directory, os.path.basename(name))
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        if kind == "big":
            self.send_header("Content-Length", str(600 * 1024 * 1024))
        elif kind == "cut":
            self.send_header("Content-Length", str(len(body)))
            body = body[: len(body) // 2]
        self.end_headers()
        if kind != "big":
            self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def log_message(self, *args):
        pass


def main():
    folder = sys.argv[1]
    handler = lambda *args, **kwargs: Handler(*args, directory=folder, **kwargs)
    server = http.server.HTTPServer(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
