// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the program's own PNG pictures itself, with zlib, and any other PNG
// through libpng. Qt's image reader first scans every image-format plugin on
// the system, which cost more at start-up than decoding all of the pictures.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace PngImage {

// Decodes a PNG held in a resource: a palette PNG of one byte a pixel, not
// interlaced (as the program's pictures are made), into Indexed8 with
// its colour table, any other into ARGB32. A null image when the resource is
// missing or holds no PNG. A palette PNG's chunks are checked by their CRCs,
// but its pixels are not summed again once inflated.
QImage FromResource(const QString &name);

// The same from the bytes of a PNG file. A null image when they hold no PNG,
// a broken one, or one too large for the memory there is.
QImage FromBytes(const QByteArray &bytes);

// The bytes a resource holds, without a copy where it is stored uncompressed;
// empty when there is no such resource.
QByteArray ResourceBytes(const QString &name);

// The size its header gives a PNG's picture, without decoding it; an empty
// size when the bytes hold no PNG.
QSize SizeOf(const QByteArray &bytes);

} // namespace PngImage
