// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: turns a rasterised picture into what the program draws.
//
//   artprep masked IN OUT   card faces: 1-bit mask from alpha, colours on the page palette
//   artprep opaque IN OUT   animation frames: opaque, colours on the page palette
//   artprep icon16 IN OUT   the window's icon: 1-bit mask, its own 16 most frequent colours
//   artprep plain IN OUT    the desktop's icons: every colour and the alpha as rasterised
//   artprep compare A B     whether two finished pictures show the same:
//                           exit status 1 where they do not
//
// Reducing here, once, means the program only ever looks its colours up in
// the palette, exactly, and never searches for a nearest one.
#include "page/Palette.h"

#include <QHash>
#include <QImage>
#include <QList>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int MaskThreshold = 128;

// The page's palette speaks TRgb, Qt speaks QRgb: both are the word
// 0xAARRGGBB, so a colour passes between them as it is.
static_assert(sizeof(QRgb) == sizeof(TRgb));

QRgb NearestEntry(QRgb c)
{
    return QRgb(Palette::Nearest(TRgb(c)));
}

// Edge pixels that the mask keeps are blended onto white first: the page
// under a card is white, so that is the colour the edge would show.
QRgb OntoWhite(QRgb c)
{
    const int a = qAlpha(c);
    auto blend = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(blend(qRed(c)), blend(qGreen(c)), blend(qBlue(c)));
}

template <typename Map>
QImage Reduce(const QImage &in, bool masked, Map map)
{
    QImage out(in.size(), QImage::Format_ARGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const QRgb c = in.pixel(x, y);
            const bool clear = masked && qAlpha(c) < MaskThreshold;
            out.setPixel(x, y, clear ? qRgba(0, 0, 0, 0) : (map(OntoWhite(c)) | 0xff000000u));
        }
    return out;
}

// The same picture as an Indexed8 image, pixel for pixel, with a colour table
// of the colours it uses (all alpha-0 pixels share one clear entry); a null
// image when it has more than 256 colours.
QImage ExactIndexed(const QImage &picture)
{
    if (picture.format() == QImage::Format_Indexed8)
        return picture;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> index;
    QList<QRgb> table;
    QImage out(argb.size(), QImage::Format_Indexed8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *to = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = qAlpha(from[x]) == 0 ? qRgba(0, 0, 0, 0) : from[x];
            auto it = index.find(c);
            if (it == index.end()) {
                if (table.size() == 256)
                    return {};
                it = index.insert(c, int(table.size()));
                table.append(c);
            }
            to[x] = uchar(it.value());
        }
    }
    out.setColorTable(table);
    return out;
}

// Writes picture (at most 256 distinct colours counting "clear") as an 8-bit
// palette PNG, pixel for pixel: one byte a pixel instead of four, which halves
// the program's decoding at start-up and lets it keep pictures as indices.
bool SaveIndexed(const QImage &picture, const QString &name)
{
    const QImage indexed = ExactIndexed(picture);
    return !indexed.isNull() && indexed.save(name, "PNG");
}

std::vector<QRgb> MostFrequent(const QImage &in, int count)
{
    QHash<QRgb, int> histogram;
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const QRgb c = in.pixel(x, y);
            if (qAlpha(c) >= MaskThreshold)
                ++histogram[OntoWhite(c)];
        }
    std::vector<std::pair<int, QRgb>> byCount;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        byCount.emplace_back(it.value(), it.key());
    // Most frequent first; equal counts by colour, so the result is repeatable.
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<QRgb> colours;
    for (size_t i = 0; i < byCount.size() && static_cast<int>(i) < count; ++i)
        colours.push_back(byCount[i].second);
    return colours;
}

QRgb NearestOf(const std::vector<QRgb> &colours, QRgb c)
{
    QRgb best = colours.front();
    int bestDistance = INT32_MAX;
    for (QRgb e : colours) {
        const int dr = qRed(c) - qRed(e), dg = qGreen(c) - qGreen(e), db = qBlue(c) - qBlue(e);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

// Another rasteriser, or another version of one, may shade an edge pixel
// into a neighbouring palette colour; a changed drawing changes far more.
constexpr double AllowedDifference = 0.0005;
// In a picture of every colour, the smoothing of an edge may also differ
// by a few steps of a channel; a moved shape differs by far more.
constexpr int SmoothingSteps = 8;

bool Differ(QRgb a, QRgb b, int steps)
{
    return std::abs(qRed(a) - qRed(b)) > steps || std::abs(qGreen(a) - qGreen(b)) > steps
        || std::abs(qBlue(a) - qBlue(b)) > steps || std::abs(qAlpha(a) - qAlpha(b)) > steps;
}

int Compare(const QString &a, const QString &b)
{
    const QImage read(b);
    // Palette pictures hold exact colours; the others, smoothed ones.
    const int steps = read.format() == QImage::Format_Indexed8 ? 0 : SmoothingSteps;
    const QImage one = QImage(a).convertToFormat(QImage::Format_ARGB32);
    const QImage other = read.convertToFormat(QImage::Format_ARGB32);
    if (one.isNull() || other.isNull()) {
        std::printf("cannot read both pictures\n");
        return 1;
    }
    if (one.size() != other.size()) {
        std::printf("%dx%d against %dx%d\n", one.width(), one.height(), other.width(), other.height());
        return 1;
    }
    long differ = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            differ += Differ(one.pixel(x, y), other.pixel(x, y), steps);
    const long all = long(one.width()) * one.height();
    std::printf("%ld of %ld pixels differ\n", differ, all);
    return differ > AllowedDifference * all ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: artprep masked|opaque|icon16|plain IN OUT | artprep compare A B\n");
        return 2;
    }
    if (std::strcmp(argv[1], "compare") == 0)
        return Compare(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const QImage in = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    if (in.isNull()) {
        std::fprintf(stderr, "artprep: cannot read %s\n", argv[2]);
        return 1;
    }
    QImage out;
    if (std::strcmp(argv[1], "plain") == 0) {
        if (!in.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            std::fprintf(stderr, "artprep: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (std::strcmp(argv[1], "masked") == 0) {
        out = Reduce(in, true, NearestEntry);
    } else if (std::strcmp(argv[1], "opaque") == 0) {
        out = Reduce(in, false, NearestEntry);
    } else if (std::strcmp(argv[1], "icon16") == 0) {
        const std::vector<QRgb> colours = MostFrequent(in, 16);
        if (colours.empty()) {
            std::fprintf(stderr, "artprep: %s is empty\n", argv[2]);
            return 1;
        }
        out = Reduce(in, true, [&](QRgb c) { return NearestOf(colours, c); });
    } else {
        std::fprintf(stderr, "artprep: unknown mode %s\n", argv[1]);
        return 2;
    }
    if (!SaveIndexed(out, QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "artprep: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
