#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the licence files that go with orvenna.exe, in the zip and the
# installer alike:
#   COPYING.txt  the GNU GPL, version 3, under which Orvenna is (or any later)
#   NOTICES.txt  what orvenna.exe links statically (the mingw-w64 runtime,
#                libstdc++ and libgcc, stb_image) and the face its lines'
#                ink was drawn from, each with its copyright and licence
#   SOURCE.txt   where the complete source of every part is, with versions,
#                and the written offer
# Each part's copyright and licence come from its Debian package's
# copyright file, installed with the package the build used.
import argparse
import os
import re
import sys

# The part the web site's notices share (packaging/static_notices.py).
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import static_notices  # noqa: E402
from static_notices import WRITTEN_OFFER, built_commit, dpkg_source, dpkg_version, licence_paragraphs, read, write  # noqa: E402

DOC = "/usr/share/doc"
STB = f"{DOC}/libstb-dev/copyright"
MINGW = f"{DOC}/mingw-w64-x86-64-dev/copyright"
GCC = f"{DOC}/gcc-mingw-w64-base/copyright"
FACE = f"{DOC}/fonts-paratype/copyright"


def copyright_of(path):
    return static_notices.copyright_of(path, "./dev windows")


def runtime_exception(text):
    """The GCC Runtime Library Exception's text, as GCC's copyright file
    holds it."""
    found = re.search(r"GCC RUNTIME LIBRARY EXCEPTION\n.*?No Weakening of GCC Copyleft\..*?\n\n.*?\n\n", text, re.S)
    if not found:
        sys.exit(f"notices: {GCC} holds no GCC Runtime Library Exception")
    return found.group(0).rstrip() + "\n"


def compiler_package(compiler):
    """The Debian package of the C++ compiler built with (the POSIX or the
    Win32 threads flavour) and its runtime's."""
    flavour = "win32" if compiler.endswith("-win32") else "posix"
    return f"g++-mingw-w64-x86-64-{flavour}", f"gcc-mingw-w64-x86-64-{flavour}-runtime", flavour


def notices(version, compiler):
    """NOTICES.txt's paragraphs: every part linked in, its copyright and
    licence."""
    gxx, runtime, flavour = compiler_package(compiler)
    w = []
    w.append(f"Orvenna {version} for Windows: notices\n")
    w.append("Orvenna is free software: you can redistribute it and/or modify it under the terms of the GNU "
             "General Public License as published by the Free Software Foundation, either version 3 of the "
             "License, or (at your option) any later version (COPYING.txt). It comes with no warranty.\n")
    w.append("orvenna.exe is one file: the parts below are linked into it statically. It draws with Windows' "
             "own USER32 and GDI and uses no other library.\n")
    w.append("== stb_image\n")
    w.append(f"The pictures are decoded by stb_image, from Debian's libstb-dev {dpkg_version('libstb-dev')}, "
             "Copyright (C) 2014-2022 Sean Barrett, used under the licence it offers: public domain or the MIT "
             "(Expat) licence, as Debian's copyright file gives them:\n")
    w.append(licence_paragraphs(copyright_of(STB), ("public-domain", "Expat")))
    w.append("== The mingw-w64 runtime\n")
    w.append("The mingw-w64 runtime (the program's start-up code, the C runtime's glue to Windows"
             + (", winpthreads" if flavour == "posix" else "") + "), from Debian's mingw-w64-x86-64-dev "
             f"{dpkg_version('mingw-w64-x86-64-dev')}, is used under the licences in its copyright file:\n")
    w.append(copyright_of(MINGW))
    w.append("== The GCC runtime: libstdc++ and libgcc\n")
    w.append(f"The C++ standard library (libstdc++) and GCC's support library (libgcc), from Debian's {runtime} "
             f"{dpkg_version(runtime)} (GCC for mingw-w64, {gxx}), Copyright (C) Free Software Foundation, Inc., "
             "are under the GNU GPL, version 3, with the GCC Runtime Library Exception, version 3.1, which lets "
             "a program compiled by GCC carry them under terms of its own choice. Its text:\n")
    w.append(runtime_exception(copyright_of(GCC)))
    w.append("== The lines' letters\n")
    w.append("The program draws its lines from ink rendered ahead, a bitmap a line, from PT Sans, from Debian's "
             f"fonts-paratype {dpkg_version('fonts-paratype')}, Copyright (C) 2009 ParaType Ltd., under the "
             "licence below. No font of it is in the program.\n")
    w.append(copyright_of(FACE))
    return w


def sources(version, compiler, project, commit=""):
    """SOURCE.txt's paragraphs: where the source of every part is, and the
    written offer. commit: the commit built, where git cannot tell (a source
    tarball)."""
    gxx, runtime, _ = compiler_package(compiler)
    commit = built_commit(project, commit)
    return [f"Orvenna {version} for Windows: where its source is\n",
            "orvenna.exe is built from these sources alone, on Debian, by Orvenna's own scripts.\n",
            "Orvenna itself: the Orvenna repository, the one this program was downloaded from, "
            f"at version {version}" + (f", commit {commit}" if commit else "") + ". Its "
            "packaging/windows/build builds the program as released, with Debian's mingw-w64.\n",
            f"stb_image: Debian's source package {dpkg_source('libstb-dev')}.\n",
            f"mingw-w64 runtime: Debian's source package {dpkg_source('mingw-w64-x86-64-dev')}.\n",
            f"GCC runtime (libstdc++, libgcc): Debian's source package {dpkg_source(runtime)}.\n",
            f"PT Sans, the face the lines' ink was drawn from: Debian's source package "
            f"{dpkg_source('fonts-paratype')}.\n",
            WRITTEN_OFFER]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--compiler", required=True, help="the C++ compiler the exe was built with")
    ap.add_argument("--project", required=True, help="the project's source folder")
    ap.add_argument("--version", required=True)
    ap.add_argument("--commit", default="", help="the commit built, where git cannot tell (a source tarball)")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "COPYING.txt"), "w", encoding="utf-8") as f:
        f.write(read(os.path.join(args.project, "COPYING")))
    write(os.path.join(args.out, "NOTICES.txt"), notices(args.version, args.compiler))
    write(os.path.join(args.out, "SOURCE.txt"), sources(args.version, args.compiler, args.project, args.commit))


if __name__ == "__main__":
    main()
