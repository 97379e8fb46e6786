// SPDX-License-Identifier: GPL-3.0-or-later
// An ordered set of pictures of one size, drawn by index at a point.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

// Each picture is kept as it is drawn: every row a few runs of one page
// colour, or of the page showing through. The cards and the figure are flat
// colours with few edges, so the runs take a quarter of the memory of 8-bit
// pictures at a zoom of 1 and an eighth at 2 (250 kB in place of 2 MB), and
// a run is drawn onto a band of the page (see TPage) with one fill, of a
// palette index on an 8-bit band, of its colour on a 32-bit one: exact
// colours, no blending, no painter to set up.
//
// A set loaded from its folder decodes a picture only when it is first drawn
// or asked for, or when Prepare comes to it: at a zoom of 2, decoding every
// picture took a third of the program's start-up, and the first deal shows
// six of the twelve cards.
class TImageSet
{
public:
    // Masked sets keep a 1-bit mask per picture (table entries with alpha 0
    // are clear): where the mask is clear the page stays as it was.
    // Opaque sets draw every pixel.
    enum class TTransparency { Masked, Opaque };

    explicit TImageSet(TTransparency transparency);

    // Takes every picture of a set from its resource folder, in the order of
    // their names (see art/CMakeLists.txt for the naming rule), in place of
    // those it held. Each picture's header is read now: a missing picture,
    // one that is no PNG or one of another size than the first is a broken
    // build, so it throws, and the set stays as it was.
    void LoadFolder(const QString &folder);

    // For the tests only: adds one picture, decoded; it must have the size of
    // the set's first picture and at most 256 colours, all of the page's
    // palette. Throws std::invalid_argument.
    void Add(const QImage &picture);

    int Count() const { return static_cast<int>(Pictures.size()); }
    // The size of every picture; empty while the set has none.
    QSize Size() const { return PictureSize; }
    bool Masked() const { return Transparency == TTransparency::Masked; }
    // For the tests only: picture index as it draws, for a look at it: in
    // RGB32 for an opaque set, in ARGB32 for a masked one (alpha 0 where the
    // page shows through); decoded now if it was not. Throws
    // std::runtime_error when it cannot be decoded.
    QImage Picture(int index) const;

    // Decodes the first picture not decoded yet; false when there was none.
    // Throws as Picture does.
    bool Prepare() const;
    // Decodes picture index now, if it was not and the set holds it: drawing
    // it then cannot fail. Throws as Picture does.
    void Prepare(int index) const;

    // Draws picture index onto page, an Indexed8 image on the palette or an
    // RGB32 one, with its top-left corner at at, clipped to the page. An
    // index that holds no picture draws nothing. Where the page holds one
    // palette entry under the whole picture, underneath names it: the
    // picture's runs of that entry are left as the page has them (most of a
    // card is the page's white). Throws as Picture does.
    void Draw(QImage &page, int index, QPoint at, int underneath = -1) const;

private:
    struct TPicture
    {
        QString Resource; // where it comes from, to say which one failed
        QByteArray Encoded; // until decoded
        // Each row's runs, one after another: a byte whose low 7 bits are
        // the run's length less one, with its top bit set where the page
        // shows through, else followed by the page's palette index to fill
        // with. Empty until decoded.
        std::vector<uchar> Runs;
        std::vector<quint32> RowStart; // where each row's runs begin in Runs
        bool Decoded() const { return !RowStart.empty(); }
    };

    void Decode(TPicture &picture) const;
    void Encode(TPicture &picture, const QImage &decoded) const;
    const TPicture &Decoded(int index) const;
    void AcceptSize(QSize size, const QString &name);

    TTransparency Transparency;
    QSize PictureSize;
    mutable std::vector<TPicture> Pictures;
};
