#!/usr/bin/env python3
"""A small web server for the mod download tests, on 127.0.0.1 and a free port it prints:
files from the folder given; "/cut/<name>", which announces twice the file's length and
stops half way through the body; and "/big/<name>", which announces 300 MiB."""
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/big/"):
            self.send_response(200)
            self.send_header("Content-Length", str(300 * 1024 * 1024))
            self.end_headers()
            self.close_connection = True
            return
        if not self.path.startswith("/cut/"):
            return super().do_GET()
        path = os.path.join(self.directory, os.path.basename(self.path))
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(2 * len(body)))
        self.end_headers()
        self.wfile.write(body[: len(body) // 2])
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
