#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs the committed pictures of one zoom, and the ink of the program's
lines at that zoom, into the one file the page fetches for it
(src/web/PackedArt.h reads it): a line an entry, "<set> <NN> <bytes>" for a
picture and "ink <NN> <bytes>" for a line, an empty line, then the entries'
bytes one after the other. One request a zoom, and nothing of the others.

A line's entry is its head, "<pixel size> <x> <y> <width> <height>
<bytes a row> <text's bytes>" and a newline, then its text (UTF-8), then its
rows of ink, one bit a pixel: what src/trick/PrerenderedInk.h holds for it.
Every line of src/trick/Texts.h must have its ink there at the zoom, or
nothing is packed.

  pack_art.py OUT ZOOM TEXTS_H INK_H SET=PNG...
"""
import os
import re
import sys

out, zoom, texts_h, ink_h, entries = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5:]


def pixels_from_points(points):
    # The page's rule: 16 pt is 21 px at 96 pixels per inch.
    return (points * 96 + 36) // 72


with open(texts_h, encoding='utf-8') as f:
    texts = f.read()
lines = [(text, int(points)) for text, points in
         re.findall(r'TTextLine \w+\{"([^"]*)", \{-?\d+, -?\d+\}, (\d+),', texts)]
with open(ink_h, encoding='utf-8') as f:
    ink = f.read()
bits = {name: bytes(int(b) for b in body.replace('\n', ' ').split(',') if b.strip())
        for name, body in re.findall(r'std::uint8_t (Ink\d+)\[\] = \{([^}]*)\};', ink)}
inked = {(text, int(size)): (int(x), int(y), int(w), int(h), int(stride), bits[name])
         for text, size, x, y, w, h, stride, name in
         re.findall(r'\{"([^"]*)", (\d+), \{TRect\{(-?\d+), (-?\d+), (\d+), (\d+)\}, (\d+), (Ink\d+)\}\}', ink)}
if not lines:
    sys.exit(f'pack_art.py: no lines found in {texts_h}')

head, body = [], []
for entry in entries:
    picture_set, png = entry.split('=', 1)
    with open(png, 'rb') as f:
        data = f.read()
    head.append(f'{picture_set} {os.path.splitext(os.path.basename(png))[0]} {len(data)}\n')
    body.append(data)
for number, (text, points) in enumerate(lines):
    size = pixels_from_points(points) * zoom
    if (text, size) not in inked:
        sys.exit(f'pack_art.py: "{text}" has no ink at {size} pixels in {ink_h}: '
                 'remake it with cmake --build BUILD --target lines')
    x, y, w, h, stride, rows = inked[(text, size)]
    words = text.encode('utf-8')
    data = f'{size} {x} {y} {w} {h} {stride} {len(words)}\n'.encode('ascii') + words + rows
    head.append(f'ink {number:02d} {len(data)}\n')
    body.append(data)
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out + '.part', 'wb') as f:
    f.write(''.join(head).encode('ascii') + b'\n' + b''.join(body))
os.replace(out + '.part', out)
