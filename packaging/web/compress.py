#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts a gzip copy beside each file of a site folder where it is smaller by a
tenth or more (the .wasm, the scripts, the page; not the icon), so that a
server that sends ready-compressed files (nginx's gzip_static, say) has
them, and prints what the site weighs.

  compress.py SITE
"""
import gzip
import os
import sys

site = sys.argv[1]
raw = packed = 0
for name in sorted(os.listdir(site)):
    path = os.path.join(site, name)
    if name.endswith('.gz') or not os.path.isfile(path):
        continue
    with open(path, 'rb') as f:
        data = f.read()
    # mtime=0: the same files make the same copies.
    small = gzip.compress(data, compresslevel=9, mtime=0)
    raw += len(data)
    if len(small) <= 0.9 * len(data):
        with open(path + '.gz', 'wb') as f:
            f.write(small)
        packed += len(small)
    else:
        packed += len(data)
print(f'{site}: {raw} bytes, {packed} with the gzip copies sent instead')
