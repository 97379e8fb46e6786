#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a site's service worker, sw.js, from sw.js.in: the files it keeps
(every file of the site but the pictures' packs, which the page has it keep
for the zoom it draws at, and the compressed copies) and their version, the
hash of every file of the site, so that any change makes a new worker.

  service_worker.py SW_JS_IN SITE
"""
import hashlib
import json
import os
import sys

template, site = sys.argv[1], sys.argv[2]
files = []
digest = hashlib.sha256()
for folder, dirs, names in os.walk(site):
    dirs.sort()
    for name in sorted(names):
        path = os.path.join(folder, name)
        relative = os.path.relpath(path, site).replace(os.sep, '/')
        if relative == 'sw.js' or relative.endswith(('.br', '.gz')):
            continue
        with open(path, 'rb') as f:
            digest.update(relative.encode() + b'\0' + hashlib.sha256(f.read()).digest())
        if not relative.startswith('art/'):
            files.append('./' if relative == 'index.html' else relative)
with open(template, encoding='utf-8') as f:
    text = f.read()
text = text.replace('@VERSION@', digest.hexdigest()[:16]).replace('@FILES@', json.dumps(sorted(files)))
with open(os.path.join(site, 'sw.js'), 'w', encoding='utf-8') as f:
    f.write(text)
