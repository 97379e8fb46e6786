// SPDX-License-Identifier: GPL-3.0-or-later
#include "Page.h"

#include "ImageSet.h"
#include "Palette.h"
#include "PngImage.h"
#include "Texts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

struct TRenderedLine
{
    const TTextLine *Line;
    QImage Ink;
};

// The program's lines as the build rendered them, loaded once.
const std::vector<TRenderedLine> &RenderedLines()
{
    static const std::vector<TRenderedLine> lines = [] {
        std::vector<TRenderedLine> loaded;
        for (int i = 0; i < int(std::size(Texts::All)); ++i) {
            // Indexed8: opaque entries are ink, clear ones the white box.
            QImage ink = Palette::ExactIndexed(PngImage::FromResource(TPage::PrerenderedName(i)));
            if (!ink.isNull())
                loaded.push_back({Texts::All[i], std::move(ink)});
        }
        return loaded;
    }();
    return lines;
}

} // namespace

TPage::TPage(QSize size, TText text)
    : Bits(size, QImage::Format_RGB32)
    , TextSource(text)
{
    SetFont(8, Qt::black);
    FillWhite();
}

void TPage::FillWhite()
{
    Bits.fill(Qt::white);
}

void TPage::SetFont(int points, QColor colour)
{
    PixelSize = PixelsFromPoints(points);
    Colour = colour;
}

QFont TPage::LiveFont() const
{
    QFont font(FaceFamily());
    font.setPixelSize(PixelSize);
    // Text on a 256-colour page is drawn in its exact colour: no smoothing,
    // so no in-between colours that the palette lacks.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

const QImage *TPage::Prerendered(const QString &text) const
{
    if (TextSource != TText::Prerendered)
        return nullptr;
    for (const TRenderedLine &r : RenderedLines())
        if (r.Line->Text == text && PixelsFromPoints(r.Line->Points) == PixelSize)
            return &r.Ink;
    return nullptr;
}

QRect TPage::TextBox(QPoint at, const QString &text) const
{
    if (const QImage *ink = Prerendered(text))
        return {at, ink->size()};
    const QFontMetrics metrics(LiveFont());
    return {at, QSize(metrics.horizontalAdvance(text), metrics.height())};
}

QRect TPage::TextOut(QPoint at, const QString &text)
{
    const QRect box = TextBox(at, text).intersected(Bits.rect());
    if (const QImage *ink = Prerendered(text)) {
        const QRgb colour = Colour.rgb();
        const QRgb white = qRgb(255, 255, 255);
        const QList<QRgb> inkTable = ink->colorTable();
        for (int y = box.top(); y <= box.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(Bits.scanLine(y));
            const uchar *inkRow = ink->constScanLine(y - at.y()) - at.x();
            for (int x = box.left(); x <= box.right(); ++x)
                row[x] = qAlpha(inkTable[inkRow[x]]) >= 128 ? colour : white;
        }
        return box;
    }
    const QFont font = LiveFont();
    QPainter painter(&Bits);
    painter.fillRect(box, Qt::white);
    painter.setFont(font);
    painter.setPen(Colour);
    painter.drawText(at.x(), at.y() + QFontMetrics(font).ascent(), text);
    return box;
}

void TPage::Draw(const TImageSet &set, int index, QPoint at)
{
    set.Draw(Bits, index, at);
}

int TPage::PixelsFromPoints(int points)
{
    return (points * 96 + 36) / 72;
}

QString TPage::FaceFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/PTSans-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            throw std::runtime_error("the built-in text face could not be loaded");
        return families.first();
    }();
    return family;
}

QString TPage::PrerenderedName(int index)
{
    return QStringLiteral(":/text/line%1.png").arg(index);
}
