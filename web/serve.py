#!/usr/bin/env python3
"""Serves the deploy folder on 127.0.0.1: the precompressed .br or .gz twin of a file when the
browser takes it, versioned (hashed) files cached for a year, the page and the service worker
checked every time. Nothing outside the folder and no folder listings.

serve.py DIST [PORT]  (PORT 0 picks a free one; the chosen address is printed)."""

import email.utils
import http.server
import os
import re
import sys

TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
         '.wasm': 'application/wasm', '.data': 'application/octet-stream',
         '.webmanifest': 'application/manifest+json', '.png': 'image/png',
         '.json': 'application/json'}
VERSIONED = re.compile(r'\.[0-9a-f]{10}\.[a-z]+$')


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = 'bitcave-serve'
    sys_version = ''
    root = '.'

    def log_message(self, fmt, *args):
        if os.environ.get('BITCAVE_SERVE_LOG'):
            super().log_message(fmt, *args)

    def do_HEAD(self):
        self.answer(False)

    def do_GET(self):
        self.answer(True)

    def answer(self, body):
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        if path.endswith('/'):
            path += 'index.html'
        parts = [p for p in path.split('/') if p]
        if any(p.startswith('.') or '\\' in p for p in parts):
            return self.send_error(404)
        name = os.path.join(self.root, *parts)
        ext = os.path.splitext(name)[1]
        if not os.path.isfile(name) or ext not in TYPES:
            return self.send_error(404)
        accepted = self.headers.get('Accept-Encoding', '')
        encoding, file = None, name
        for enc, suffix in (('br', '.br'), ('gzip', '.gz')):
            if re.search(r'(^|[\s,])%s(;q=(?!0(\.0*)?\b)[\d.]+)?\s*(,|$)' % enc, accepted) and \
                    os.path.isfile(name + suffix):
                encoding, file = enc, name + suffix
                break
        stat = os.stat(file)
        tag = '"%x-%x%s"' % (stat.st_size, int(stat.st_mtime), '-' + encoding if encoding else '')
        cache = ('public, max-age=31536000, immutable' if VERSIONED.search(name) else 'no-cache')
        if self.headers.get('If-None-Match') == tag:
            self.send_response(304)
            self.send_header('ETag', tag)
            self.send_header('Cache-Control', cache)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TYPES[ext])
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('Cache-Control', cache)
        self.send_header('ETag', tag)
        self.send_header('Last-Modified', email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('X-Content-Type-Options', 'nosniff')
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.end_headers()
        if body:
            with open(file, 'rb') as f:
                self.wfile.write(f.read())


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit('usage: serve.py DIST [PORT]')
    Handler.root = os.path.abspath(sys.argv[1])
    if not os.path.isfile(os.path.join(Handler.root, 'index.html')):
        sys.exit('serve.py: no index.html in %s (run scripts/web.sh)' % Handler.root)
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), Handler)
    print('serving %s on http://127.0.0.1:%d/' % (Handler.root, server.server_port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
