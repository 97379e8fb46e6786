#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves a site folder on 127.0.0.1 as any static host would: each file with
its type (.wasm as application/wasm, which the browser's streaming compile
wants), and its brotli or gzip copy where there is one and the browser
accepts that encoding (brotli first: it is the smaller).
Prints the URL, then serves until stopped. `./dev web --serve` runs it; the
web tests run it on a free port.

  serve.py SITE [--port N]     (0, the default of the tests, picks a free one)
"""
import argparse
import functools
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.html': 'text/html; charset=utf-8', '.png': 'image/png',
                      '.webmanifest': 'application/manifest+json', '.pack': 'application/octet-stream',
                      '.txt': 'text/plain; charset=utf-8'}

    # Ready-compressed copies, the smaller first: the suffix beside the file,
    # and the encoding the browser must accept.
    COPIES = (('.br', 'br'), ('.gz', 'gzip'))

    def send_head(self):
        path = self.translate_path(self.path)
        if self.path.split('?')[0].endswith('/'):
            path = os.path.join(path, 'index.html')  # the page itself, compressed too
        accepted = [word.split(';')[0].strip() for word in self.headers.get('Accept-Encoding', '').split(',')]
        for suffix, encoding in self.COPIES:
            compressed = path + suffix
            if encoding in accepted and os.path.isfile(path) and os.path.isfile(compressed):
                with open(compressed, 'rb') as f:
                    body = f.read()
                self.send_response(200)
                self.send_header('Content-Type', self.guess_type(path))
                self.send_header('Content-Encoding', encoding)
                self.send_header('Content-Length', str(len(body)))
                self.send_header('Vary', 'Accept-Encoding')
                self.send_header('Cache-Control', 'no-cache')
                self.end_headers()
                return _Body(body)
        return super().send_head()

    def end_headers(self):
        # Each run of the tests sees the files as they are now.
        if not self._headers_buffer or b'Cache-Control' not in b''.join(self._headers_buffer):
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get('ORVENNA_SERVE_LOG'):
            super().log_message(format, *args)


class _Body:
    """What send_head returns: a file-like object copyfile reads."""
    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = (self.data, b'') if size < 0 else (self.data[:size], self.data[size:])
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('site')
    parser.add_argument('--port', type=int, default=0)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, 'index.html')):
        sys.exit(f'{args.site} holds no site: ./dev web builds it')
    handler = functools.partial(SiteHandler, directory=args.site)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), handler)
    print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
