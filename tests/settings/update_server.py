#!/usr/bin/env python3
"""Local HTTPS update server for the update tests and for trying the update
check by hand. Standard library only.

Answers are read from a JSON routes file at every request, so a test can
change them while the server runs:
  {"<path with query>": {"status": 200,
                         "body": "<text>" | "body_b64": "..." | "parts": [["<text>", <times>], ...],
                         "endless": "<text>",     # the text over and over, no Content-Length, until
                                                  # the client goes (or 64 MiB, to spare a faulty one)
                         "content_length": <n>,   # announced size (default: real)
                         "no_length": true,       # no Content-Length header
                         "delay": <seconds>,      # wait before answering
                         "stall_after": <bytes>, "stall": <seconds>,
                         "hold_until": "<file>",  # after stall_after bytes, wait until the file exists
                         "headers": {"<name>": "<value>"}}}  # extra response headers (a redirect's Location)
A path without a route gets 404. Every request is appended to the log file as
one JSON line {"path": ..., "host": ...}. Listens on 127.0.0.1:<port> (0, the
default: a free port the system picks) and prints "READY <port>" once listening.

By hand (writes a throw-away certificate and prints the config.ini lines):
  /usr/bin/python3 update_server.py --demo DIR
"""
import argparse
import base64
import hashlib
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import time

ENDLESS_CAP = 64 * 1024 * 1024


def make_handler(routes_file, log_file, lock):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, fmt, *args):
            pass

        def do_GET(self):
            with lock:
                with open(log_file, "a", encoding="utf-8") as f:
                    f.write(json.dumps({"path": self.path, "host": self.headers.get("Host", "")}) + "\n")
            try:
                with open(routes_file, encoding="utf-8") as f:
                    routes = json.load(f)
            except (OSError, ValueError):
                routes = {}
            route = routes.get(self.path)
            if route is None:
                route = {"status": 404, "body": "<html>not found</html>"}
            if "body_b64" in route:
                body = base64.b64decode(route["body_b64"])
            elif "parts" in route:
                body = b"".join(text.encode("utf-8") * times for text, times in route["parts"])
            else:
                body = route.get("body", "").encode("utf-8")
            time.sleep(route.get("delay", 0))
            self.send_response(route.get("status", 200))
            self.send_header("Content-Type", "application/octet-stream")
            for name, value in route.get("headers", {}).items():
                self.send_header(name, value)
            if "endless" in route:
                self.send_header("Connection", "close")
                self.end_headers()
                chunk = route["endless"].encode("utf-8") * 1024
                sent = 0
                try:
                    while sent < ENDLESS_CAP:
                        self.wfile.write(chunk)
                        sent += len(chunk)
                except OSError:
                    pass
                self.close_connection = True
                return
            if not route.get("no_length"):
                self.send_header("Content-Length", str(route.get("content_length", len(body))))
            self.send_header("Connection", "close")
            self.end_headers()
            stall_after = route.get("stall_after")
            try:
                if stall_after is not None:
                    self.wfile.write(body[:stall_after])
                    self.wfile.flush()
                    time.sleep(route.get("stall", 0))
                    hold = route.get("hold_until")
                    deadline = time.monotonic() + 60
                    while hold and not os.path.exists(hold) and time.monotonic() < deadline:
                        time.sleep(0.02)
                    self.wfile.write(body[stall_after:])
                else:
                    self.wfile.write(body)
                self.wfile.flush()
            except OSError:
                pass
            self.close_connection = True

    return Handler


def serve(port, cert, key, routes, log):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), make_handler(routes, log, threading.Lock()))
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("READY %d" % server.server_address[1], flush=True)
    server.serve_forever()


def demo(folder):
    os.makedirs(folder, exist_ok=True)
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "30", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"], check=True, capture_output=True)
    installer = b"#!/bin/sh\necho 'demo installer started' \"$@\"\n"
    port = 8200
    routes = {
        "/orvane/index.php/Home/Update/Quelmar_Temp_64?version=2.0.17": {"body": json.dumps({
            "latestVersion": "2.0.18",
            "updateContent": "Demo release of the local test server.",
            "updateFileUrl": "https://127.0.0.1:%d/files/setup-2.0.18.sh" % port,
            "updateFileSha256": hashlib.sha256(installer).hexdigest()})},
        "/files/setup-2.0.18.sh": {"body_b64": base64.b64encode(installer).decode("ascii")},
    }
    routes_file = os.path.join(folder, "routes.json")
    with open(routes_file, "w", encoding="utf-8") as f:
        json.dump(routes, f, indent=1)
    print("Add to config.ini in the program's working folder:\n[Update]\nHost=127.0.0.1\nPort=%d\nCaFile=%s\n"
          % (port, cert), flush=True)
    serve(port, cert, key, routes_file, os.path.join(folder, "requests.jsonl"))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--routes")
    p.add_argument("--log")
    p.add_argument("--demo", metavar="DIR")
    a = p.parse_args()
    if a.demo:
        demo(a.demo)
    else:
        serve(a.port, a.cert, a.key, a.routes, a.log)


if __name__ == "__main__":
    sys.exit(main())
