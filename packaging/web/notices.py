#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes notices.txt, the licence notices of the web site: what orvenna.wasm
# and orvenna.js hold, each part with its copyright and licence (Orvenna's
# own code; stb_image, which decodes the pictures; emscripten's runtime,
# with the C and C++ libraries it links in), the face the lines' ink was
# rendered from, where the complete source of every part is with the
# written offer, and the licence texts. The parts' terms come from Debian's
# copyright files of the packages they were built from.
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import static_notices  # noqa: E402
from static_notices import WRITTEN_OFFER, built_commit, dpkg_source, dpkg_version, licence_paragraphs, read, write  # noqa: E402

STB = "/usr/share/doc/libstb-dev/copyright"
EMSCRIPTEN = "/usr/share/doc/emscripten/copyright"
FACE = "/usr/share/doc/fonts-paratype/copyright"


def copyright_of(path):
    return static_notices.copyright_of(path, "./dev web")


def notices(args):
    commit = built_commit(args.project, args.commit)
    stb = copyright_of(STB)
    out = [
        f"Orvenna {args.version} in the browser: notices\n",
        "Orvenna is free software: you can redistribute it and/or modify it under the terms of the GNU "
        "General Public License as published by the Free Software Foundation, either version 3 of the "
        "License, or (at your option) any later version (its text is at the end). It comes with no "
        "warranty.\n",
        "The program is orvenna.wasm with orvenna.js, which loads it: the parts below are linked into "
        "them statically. index.html, sw.js, manifest.webmanifest, the icons and the pictures under art/ "
        "are Orvenna's own.\n",
        "== stb_image\n",
        f"The pictures are decoded by stb_image, from Debian's libstb-dev {dpkg_version('libstb-dev')}, "
        "Copyright (C) 2014-2022 Sean Barrett, used under the licence it offers: public domain or the MIT "
        "(Expat) licence, as Debian's copyright file gives them:\n",
        licence_paragraphs(stb, ("public-domain", "Expat")),
        "== Emscripten's runtime\n",
        f"orvenna.js, and the C and C++ runtime in orvenna.wasm, come from Debian's emscripten "
        f"{dpkg_version('emscripten')}: emscripten's JavaScript runtime, musl (the C library), libc++ and "
        "libc++abi (the C++ library), compiler-rt and dlmalloc, used under the licences in emscripten's "
        "copyright file:\n",
        copyright_of(EMSCRIPTEN),
        "== The lines' letters\n",
        "The program draws its lines from ink rendered ahead, a bitmap a line, from PT Sans, from Debian's "
        f"fonts-paratype {dpkg_version('fonts-paratype')}, Copyright (C) 2009 ParaType Ltd., under the "
        "licence below. No font of it is in the program.\n",
        copyright_of(FACE),
        "== Where the source is\n",
        "Orvenna itself: the Orvenna repository, the one this site was published from, "
        f"at version {args.version}" + (f", commit {commit}" if commit else "") + ". Its "
        "packaging/web/build builds the site as released, with Debian's emscripten.\n",
        f"stb_image: Debian's source package {dpkg_source('libstb-dev')}.\n",
        f"Emscripten and its runtime: Debian's source package {dpkg_source('emscripten')}.\n",
        WRITTEN_OFFER,
        "== Licence texts\n",
        "-- GPL-3.0-or-later (Orvenna)\n",
        read(os.path.join(args.project, "COPYING")),
    ]
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--project", required=True, help="the project's source folder")
    ap.add_argument("--version", required=True)
    ap.add_argument("--commit", default="", help="the commit built, where git cannot tell (a source tarball)")
    ap.add_argument("--out", required=True, help="the notices file to write")
    args = ap.parse_args()
    write(args.out, notices(args))


if __name__ == "__main__":
    main()
