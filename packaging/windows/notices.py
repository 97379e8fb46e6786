#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the licence files that go with orvenna.exe, in the zip and the
# installer alike:
#   COPYING.txt  the GNU GPL, version 3, under which Orvenna is (or any later)
#   NOTICES.txt  what orvenna.exe links statically (Qt under the LGPL-3 and the
#                third-party code Qt compiles in, libpng, zlib, the mingw-w64
#                runtime), each with its copyright and licence text
#   SOURCE.txt   where the complete source of every part is, with versions,
#                and the written offer
# packaging/windows/build keeps, beside the Qt it builds, the licence and
# attribution files of that Qt's sources (notices/) and the name of the
# source package it came from (SOURCE); this script reads them there.
import argparse
import os
import sys

# The part the web site's notices share (packaging/static_notices.py).
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from static_notices import (WRITTEN_OFFER, built_commit, built_from, dpkg_source, dpkg_version, licence_texts,  # noqa: E402
                            read, third_party, write)

GCC_EXCEPTION = (
    "The GCC runtime (libgcc, libstdc++) is linked under the GCC Runtime Library "
    "Exception, version 3.1, which asks for no notice in the program.")


def notices(version, qt, png):
    """NOTICES.txt's paragraphs: every part linked in, its copyright and
    licence, and the licence texts the parts name without carrying them."""
    qt_source = read(os.path.join(qt, "SOURCE")).strip()
    png_source = read(os.path.join(png, "SOURCE")).strip()
    licences = os.path.join(qt, "notices", "LICENSES")
    wanted = []  # SPDX ids whose text goes at the end
    out = []
    w = out.append
    w(f"Orvenna {version} for Windows: notices\n")
    w("Orvenna is free software: you can redistribute it and/or modify it under the terms of the GNU "
      "General Public License as published by the Free Software Foundation, either version 3 of the "
      "License, or (at your option) any later version (COPYING.txt). It comes with no warranty.\n")
    w("orvenna.exe is one file: the parts below are linked into it statically.\n")
    w("== Qt\n")
    w(f"Qt {qt_source.split('_')[1].split('+')[0] if '_' in qt_source else ''} (QtCore, QtGui, QtWidgets and "
      "the windows platform plugin), Copyright (C) The Qt Company Ltd. and other contributors, is used "
      "under the GNU Lesser General Public License, version 3 (its text below; it builds on the GNU GPL "
      "version 3, COPYING.txt).\n")
    w("Qt is linked statically. The LGPL-3 allows that where you can change Qt and link the program "
      "again with your changed Qt: the complete source of Orvenna and of the Qt it was built with, with "
      "the scripts that built both (packaging/windows/build), is offered in SOURCE.txt, so you can build "
      "orvenna.exe again against a Qt of your own. Nothing in this program limits that.\n")
    w("== Third-party code that Qt compiles in\n")
    wanted += third_party(w, os.path.join(qt, "notices"))
    w("== libpng\n")
    w(f"libpng, from Debian's source package libpng1.6 ({png_source}), is used under its licence:\n")
    w(read(os.path.join(png, "LICENSE.libpng")))
    w("== zlib\n")
    w(f"zlib, Debian's libz-mingw-w64 {dpkg_version('libz-mingw-w64-dev')}, Copyright (C) 1995-2024 "
      "Jean-loup Gailly and Mark Adler, is used under the zlib licence:\n")
    wanted.append("Zlib")
    w("== The mingw-w64 runtime\n")
    w(f"The mingw-w64 runtime (start-up code and winpthreads), Debian's mingw-w64 "
      f"{dpkg_version('mingw-w64-x86-64-dev')}, is used under the licences in its copyright file:\n")
    mingw = "/usr/share/doc/mingw-w64-x86-64-dev/copyright"
    if os.path.exists(mingw):
        w(read(mingw))
    w(GCC_EXCEPTION + "\n")
    licence_texts(w, licences, ["LGPL-3.0-only"] + wanted)
    return out


def sources(version, qt, png, project, commit=""):
    """SOURCE.txt's paragraphs: where the source of every part is, and the
    written offer. commit: the commit built, where git cannot tell (a source
    tarball)."""
    qt_source = read(os.path.join(qt, "SOURCE")).strip()
    png_source = read(os.path.join(png, "SOURCE")).strip()
    configure = " ".join(read(os.path.join(qt, "CONFIGURE")).split())
    commit = built_commit(project, commit)
    gcc = dpkg_source("gcc-mingw-w64-x86-64-posix-runtime")
    return [f"Orvenna {version} for Windows: where its source is\n",
            "orvenna.exe is built from these sources alone, on Debian 13, by Orvenna's own scripts.\n",
            "Orvenna itself: the Orvenna repository, the one this program was downloaded from, "
            f"at version {version}" + (f", commit {commit}" if commit else "") + ". Its "
            "packaging/windows/build fetches every source below and builds the program as released.\n",
            f"Qt: Debian's source package qt6-base, version {qt_source.split('_', 1)[-1]} "
            "(from any Debian mirror or snapshot.debian.org), with Debian's patches, "
            f"with no patch of ours, configured as: {configure}\n",
            "libpng: " + built_from("libpng1.6", png_source),
            f"zlib: Debian's source package of libz-mingw-w64, version {dpkg_version('libz-mingw-w64-dev')}.\n",
            "mingw-w64 runtime: Debian's source package mingw-w64, version "
            f"{dpkg_version('mingw-w64-x86-64-dev')}.\n",
            f"GCC runtime: Debian's source package {gcc}.\n",
            WRITTEN_OFFER]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--qt", required=True, help="the Qt for mingw that packaging/windows/build made")
    ap.add_argument("--png", required=True, help="the libpng for mingw that packaging/windows/build made")
    ap.add_argument("--project", required=True, help="the project's source folder")
    ap.add_argument("--version", required=True)
    ap.add_argument("--commit", default="", help="the commit built, where git cannot tell (a source tarball)")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "COPYING.txt"), "w", encoding="utf-8") as f:
        f.write(read(os.path.join(args.project, "COPYING")))
    write(os.path.join(args.out, "NOTICES.txt"), notices(args.version, args.qt, args.png))
    write(os.path.join(args.out, "SOURCE.txt"), sources(args.version, args.qt, args.png, args.project, args.commit))


if __name__ == "__main__":
    main()
