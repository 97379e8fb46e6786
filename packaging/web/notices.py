#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes notices.txt, the licence notices of the web site: what orvenna.wasm
# and orvenna.js hold, each part with its copyright and licence (Qt, under
# the LGPL-3 but for its WebAssembly platform plugin, which is under the
# GPL-3; the third-party code Qt compiles in, FreeType among it; libpng;
# zlib; emscripten's runtime), what the program's lines are drawn from,
# where the complete source of every part is with the written offer, and the
# licence texts.
#
# packaging/web/build keeps the Qt, libpng and zlib it builds in its cache,
# beside the Debian sources they came from (sources/<package>/). What this
# Qt holds comes from its own account of its build (sbom/qtbase-*.spdx):
# the modules and their licences, and the attribution files of the
# third-party code in them, which are read, with the licence texts, from
# Qt's source tarball.
import argparse
import glob
import os
import re
import sys
import tarfile
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from static_notices import (WRITTEN_OFFER, built_commit, built_from, dpkg_source, dpkg_version, licence_texts,  # noqa: E402
                            read, spdx_ids, third_party, write)

# What of Qt is linked into the program, as its SBOM names them: the modules,
# the platform plugin, and the third-party code built as modules of its own.
LINKED = {"Core": "QtCore", "Gui": "QtGui", "OpenGL": "QtOpenGL", "Widgets": "QtWidgets",
          "QWasmIntegrationPlugin": "the WebAssembly platform plugin",
          "BundledFreetype": "FreeType", "BundledPcre2": "PCRE2"}
# The licences Qt offers its parts under that the program takes, in the
# order it prefers them: the LGPL-3 where Qt offers it, else the GPL-3,
# which the program's own GPL-3.0-or-later meets. A part offered under
# neither stops the script: someone must read its terms first.
TAKEN = ("LGPL-3.0-only", "GPL-3.0-only")
LICENCE_FILE = re.compile(r"(?i)^(licen[cs]e|copying)|_license\.txt$")


def sbom_packages(qt):
    """The packages of Qt's SBOM, each a dict of its fields (the last
    value of a field given more than once); <text> values whole."""
    found = glob.glob(os.path.join(qt, "sbom", "qtbase-*.spdx"))
    if len(found) != 1:
        sys.exit(f"notices: no single SBOM in {qt}/sbom")
    text = read(found[0])
    packages = []
    for paragraph in re.split(r"\n(?=PackageName: )", text)[1:]:
        fields = {}
        for name, value in re.findall(r"^(\w+): (<text>.*?</text>|[^\n]*)$", paragraph, re.M | re.S):
            fields[name] = value.removeprefix("<text>").removesuffix("</text>")
        packages.append(fields)
    return packages


def linked(package):
    """The part of LINKED a package of the SBOM is or belongs to, else None."""
    name = package["PackageName"]
    return next((part for part in LINKED if name == part or name.startswith(part + "_Attribution_")), None)


def only_tarball(folder):
    found = glob.glob(os.path.join(folder, "*.orig.tar.*"))
    if len(found) != 1:
        sys.exit(f"notices: no single upstream tarball in {folder}")
    return found[0]


def members(tarball, wanted):
    """(path without the tarball's top folder, bytes) of each file for which
    wanted(path) holds, in one pass over the tarball."""
    with tarfile.open(tarball, "r|*") as tar:
        for member in tar:
            path = member.name.split("/", 1)[-1]
            if member.isfile() and wanted(path):
                yield path, tar.extractfile(member).read()


def qt_notices(tarball, folders, into):
    """Copies from Qt's source tarball into into what the notices need,
    laid out as in the sources: the licence texts (LICENSES/) and, of each
    folder, its attribution file and the licence files beside it. (The Qt
    built has Debian's patches on top, which touch none of these.)"""
    def wanted(path):
        folder, name = os.path.split(path)
        return folder == "LICENSES" or (folder in folders and (name == "qt_attribution.json"
                                                               or LICENCE_FILE.search(name)))
    for path, data in members(tarball, wanted):
        os.makedirs(os.path.join(into, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(into, path), "wb") as f:
            f.write(data)


def licence_taken(package):
    ids = spdx_ids(package.get("PackageLicenseConcluded", ""))
    taken = next((ident for ident in TAKEN if ident in ids), None)
    if taken is None:
        sys.exit(f"notices: Qt's {package['PackageName']} is under {package.get('PackageLicenseConcluded')}, "
                 "none of the licences this program takes")
    return taken


def first_comment(path):
    """The first C comment of a file, without its markers: a header's notice."""
    found = re.search(r"/\*(.*?)\*/", read(path), re.S)
    return found.group(1).strip("\n") + "\n" if found else ""


def opening(args):
    """The program, its licence, and which of the site's files hold what."""
    return [
        f"Orvenna {args.version} in the browser: notices\n",
        "Orvenna is free software: you can redistribute it and/or modify it under the terms of the GNU "
        "General Public License as published by the Free Software Foundation, either version 3 of the "
        "License, or (at your option) any later version (its text is the first of the licence texts "
        "below). It comes with no warranty.\n",
        "The program is orvenna.wasm with orvenna.js, which loads it: the parts below are linked into "
        "them statically. qtloader.js is Qt's, as Qt ships it; index.html and icon.png are Orvenna's own.\n"]


def qt(args):
    """Qt: the licence each part linked in, and the loader, is taken under,
    of those Qt offers it under, and what linking Qt statically asks."""
    qt_source = read(os.path.join(args.qt, "SOURCE")).strip()
    qt_version = qt_source.split("_")[1].split("+")[0] if "_" in qt_source else ""
    modules = {p["PackageName"]: p for p in sbom_packages(args.qt) if p["PackageName"] in LINKED}
    loader = os.path.join(args.qt, "plugins", "platforms", "qtloader.js")
    loader_licence = re.search(r"SPDX-License-Identifier: (.*)", read(loader))
    taken = [f"   {said} ({part}): {licence_taken(modules[part])}, of {modules[part]['PackageLicenseConcluded']}\n"
             for part, said in LINKED.items() if part in modules and not part.startswith("Bundled")]
    if loader_licence:
        taken.append(f"   qtloader.js: {loader_licence.group(1).strip()}, taken under "
                     f"{next((i for i in TAKEN if i in spdx_ids(loader_licence.group(1))), 'its terms')}\n")
    return [
        "== Qt\n",
        f"Qt {qt_version}, Copyright (C) The Qt Company Ltd. and other contributors. Qt offers each of "
        "its parts under the licences its build names; the program takes each under the one named here:\n",
        "".join(taken),
        "The WebAssembly platform plugin and the loader come under the GNU General Public License, "
        "version 3, not the LGPL: Orvenna, under the GPL version 3 or later, is conveyed under version 3 "
        "with them, and its whole source is offered below.\n",
        "Qt is linked statically. The LGPL-3 allows that where you can change Qt and link the program "
        "again with your changed Qt: the complete source of Orvenna and of the Qt it was built with, with "
        "the scripts that built both (packaging/web/build), is offered below, so you can build the site "
        "again against a Qt of your own. Nothing in this program limits that.\n"]


def compiled_in(qt_files):
    """The third-party code Qt compiles in, from the attribution files in
    qt_files, and the SPDX ids of the licences it names without carrying
    their texts."""
    out = ["== Third-party code that Qt compiles in\n"]
    wanted = third_party(out.append, qt_files)
    return out, wanted


def libpng(args):
    """libpng and its licence, from its upstream tarball."""
    png_tarball = only_tarball(os.path.join(args.sources, "libpng1.6"))
    png_licence = dict(members(png_tarball, lambda path: path == "LICENSE")).get("LICENSE", b"")
    return [
        "== libpng\n",
        f"libpng, from Debian's source package libpng1.6 ({read(os.path.join(args.png, 'SOURCE')).strip()}), "
        "is used under its licence:\n",
        png_licence.decode("utf-8", "replace").rstrip() + "\n"]


def zlib(args):
    """zlib and its header's notice; its licence's text goes with the
    licence texts (Zlib)."""
    return [
        "== zlib\n",
        f"zlib, from Debian's source package zlib ({read(os.path.join(args.zlib, 'SOURCE')).strip()}), "
        "is used under the zlib licence, as its header says:\n",
        first_comment(os.path.join(args.zlib, "include", "zlib.h"))]


def emscripten_runtime():
    """orvenna.js and the runtime in orvenna.wasm, under the licences in
    Debian's copyright file of emscripten."""
    copyright = "/usr/share/doc/emscripten/copyright"
    if not os.path.exists(copyright):
        sys.exit(f"notices: {copyright} is missing")
    return [
        "== Emscripten's runtime\n",
        f"orvenna.js, and the C and C++ runtime in orvenna.wasm, come from Debian's emscripten "
        f"{dpkg_version('emscripten')}: emscripten's JavaScript runtime and embind, musl (the C library), "
        "libc++ and libc++abi (the C++ library), compiler-rt and dlmalloc, used under the licences in "
        "emscripten's copyright file:\n",
        read(copyright)]


def face():
    """The face the lines' ink was rendered from, which the program does not carry."""
    return [
        "== The lines' letters\n",
        "The program draws its lines from ink rendered ahead, a bitmap a line, from PT Sans, Copyright "
        "(C) 2009 ParaType Ltd., under the ParaType Free Font License. No font of it is in the program.\n"]


def notices(args, qt_files):
    """notices.txt's paragraphs, a part of the program after another, then
    where the sources are and the licence texts."""
    compiled, wanted = compiled_in(qt_files)
    out = (opening(args) + qt(args) + compiled + libpng(args) + zlib(args) + emscripten_runtime() + face()
           + sources(args))
    licence_texts(out.append, os.path.join(qt_files, "LICENSES"), ["GPL-3.0-only", "LGPL-3.0-only"] + wanted + ["Zlib"])
    return out


def sources(args):
    """Where the source of every part is, and the written offer."""
    qt_source = read(os.path.join(args.qt, "SOURCE")).strip()
    configure = " ".join(read(os.path.join(args.qt, "CONFIGURE")).split())
    commit = built_commit(args.project, args.commit)
    return [
        "== Where the source is\n",
        "The site is built from these sources alone, on Debian 13, by Orvenna's own scripts.\n",
        "Orvenna itself: the Orvenna repository, the one this site was published from, "
        f"at version {args.version}" + (f", commit {commit}" if commit else "") + ". Its "
        "packaging/web/build fetches every source below and builds the site as released.\n",
        f"Qt: Debian's source package qt6-base, version {qt_source.split('_', 1)[-1]} "
        "(from any Debian mirror or snapshot.debian.org), with Debian's patches, "
        f"with no patch of ours, configured as: -platform wasm-emscripten {configure}\n",
        "libpng: " + built_from("libpng1.6", read(os.path.join(args.png, "SOURCE")).strip()),
        "zlib: " + built_from("zlib", read(os.path.join(args.zlib, "SOURCE")).strip()),
        f"Emscripten and its runtime: Debian's source package {dpkg_source('emscripten')}.\n",
        WRITTEN_OFFER]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--qt", required=True, help="the Qt for WebAssembly that packaging/web/build made")
    ap.add_argument("--png", required=True, help="the libpng for WebAssembly that packaging/web/build made")
    ap.add_argument("--zlib", required=True, help="the zlib for WebAssembly that packaging/web/build made")
    ap.add_argument("--sources", help="the Debian sources they were built from (default: beside them)")
    ap.add_argument("--project", required=True, help="the project's source folder")
    ap.add_argument("--version", required=True)
    ap.add_argument("--commit", default="", help="the commit built, where git cannot tell (a source tarball)")
    ap.add_argument("--out", required=True, help="the notices file to write")
    args = ap.parse_args()
    args.sources = args.sources or os.path.join(os.path.dirname(os.path.normpath(args.qt)), "sources")
    folders = set()
    for package in sbom_packages(args.qt):
        found = re.search(r"/src_dir/qtbase/(\S+)/qt_attribution\.json", package.get("PackageComment", ""))
        if found and linked(package):
            folders.add(found.group(1))
    with tempfile.TemporaryDirectory(prefix="orvenna-notices-") as qt_files:
        qt_notices(only_tarball(os.path.join(args.sources, "qt6-base")), folders, qt_files)
        lines = notices(args, qt_files)
    write(args.out, lines)


if __name__ == "__main__":
    main()
