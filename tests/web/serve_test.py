#!/usr/bin/env python3
"""scripts/web-serve sends what a browser takes: brotli before gzip before the plain file, each
with its Content-Encoding and the plain file's type; content-named files kept for good, the page,
its manifest and worker asked again; nothing outside the folder, and no compressed file by its
own name.

    serve_test.py SITE_FOLDER
"""
import http.client
import os
import re
import socket
import subprocess
import sys
import time

site = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
server = subprocess.Popen([sys.executable, os.path.join(here, "../../scripts/web-serve"), site, str(port), "127.0.0.1"],
                          stdout=subprocess.DEVNULL, env={**os.environ, "WEB_SERVE_QUIET": "1"})
failed = False
try:
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            break
        except OSError:
            time.sleep(0.05)
    wasm = next(n for n in os.listdir(site) if re.fullmatch(r"boxhaul\.[0-9a-f]{12}\.wasm", n))
    immutable = "public, max-age=31536000, immutable"
    # path, Accept-Encoding, status, Content-Encoding, Content-Type, Cache-Control, body file
    cases = [
        (f"/{wasm}", "gzip, deflate, br", 200, "br", "application/wasm", immutable, wasm + ".br"),
        (f"/{wasm}", "gzip", 200, "gzip", "application/wasm", immutable, wasm + ".gz"),
        (f"/{wasm}", "", 200, None, "application/wasm", immutable, wasm),
        ("/", "br", 200, "br", "text/html; charset=utf-8", "no-cache", "index.html.br"),
        ("/service-worker.js", "gzip", 200, "gzip", "text/javascript; charset=utf-8", "no-cache", "service-worker.js.gz"),
        ("/boxhaul.webmanifest", "", 200, None, "application/manifest+json", "no-cache", "boxhaul.webmanifest"),
        ("/favicon.ico", "br, gzip", 200, None, "image/x-icon", "no-cache", "favicon.ico"),
        (f"/{wasm}.gz", "gzip", 404, None, None, None, None),
        ("/../../etc/passwd", "", 404, None, None, None, None),
        ("/nothing-here.js", "gzip", 404, None, None, None, None),
    ]
    for path, accept, status, encoding, ctype, cache, body in cases:
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        c.request("GET", path, headers={"Accept-Encoding": accept} if accept else {})
        r = c.getresponse()
        data = r.read()
        got = (r.status, r.getheader("Content-Encoding"), r.getheader("Content-Type") if status == 200 else None,
               r.getheader("Cache-Control") if status == 200 else None)
        want = (status, encoding, ctype, cache)
        ok = got == want
        if ok and body:
            with open(os.path.join(site, body), "rb") as f:
                ok = f.read() == data
        print(f"{'ok' if ok else 'FAILED'}: GET {path} ({accept or 'no encoding'}): {got}" + ("" if ok else f", wanted {want}"))
        failed |= not ok
        c.close()
finally:
    server.terminate()
    server.wait()
sys.exit(1 if failed else 0)
