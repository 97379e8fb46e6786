#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts a brotli and a gzip copy beside each file of a site folder where it is
smaller by a tenth or more (the .wasm, the scripts, the page; not the icon or the pictures),
so that a server that sends ready-compressed files (nginx's brotli_static
and gzip_static, say) has them, and prints what the site weighs each way.
Brotli takes a quarter off what gzip sends of the program's code; gzip is
for the hosts that know no brotli.

  compress.py SITE
"""
import gzip
import os
import sys

try:
    import brotli
except ImportError:
    sys.exit("compress.py: Python's brotli module is missing (Debian's python3-brotli; ./dev web installs it)")

COPIES = (
    # mtime=0: the same files make the same copies.
    ('.gz', 'gzip', lambda data: gzip.compress(data, compresslevel=9, mtime=0)),
    ('.br', 'brotli', lambda data: brotli.compress(data, quality=11)),
)

site = sys.argv[1]
raw = 0
sent = dict.fromkeys((how for _, how, _ in COPIES), 0)
paths = sorted(os.path.join(folder, name) for folder, _, names in os.walk(site) for name in names)
for path in paths:
    if path.endswith(tuple(suffix for suffix, _, _ in COPIES)):
        continue
    with open(path, 'rb') as f:
        data = f.read()
    raw += len(data)
    for suffix, how, compress in COPIES:
        small = compress(data)
        if len(small) <= 0.9 * len(data):
            with open(path + suffix, 'wb') as f:
                f.write(small)
            sent[how] += len(small)
        else:
            sent[how] += len(data)
print(f'{site}: {raw} bytes, ' + ', '.join(f'{size} with the {how} copies sent instead' for how, size in sent.items()))
