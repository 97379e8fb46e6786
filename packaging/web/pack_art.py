#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs the committed pictures of one zoom into the one file the page
fetches for it (src/web/PackedArt.h reads it): a line a picture,
"<set> <NN> <bytes>", an empty line, then the PNG files one after the other.
One request a zoom, and nothing of the other zooms.

  pack_art.py OUT SET=PNG...
"""
import os
import sys

out, entries = sys.argv[1], sys.argv[2:]
head, body = [], []
for entry in entries:
    picture_set, png = entry.split('=', 1)
    with open(png, 'rb') as f:
        data = f.read()
    head.append(f'{picture_set} {os.path.splitext(os.path.basename(png))[0]} {len(data)}\n')
    body.append(data)
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out + '.part', 'wb') as f:
    f.write(''.join(head).encode('ascii') + b'\n' + b''.join(body))
os.replace(out + '.part', out)
