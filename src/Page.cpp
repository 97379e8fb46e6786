// SPDX-License-Identifier: GPL-3.0-or-later
#include "Page.h"

#include "ImageSet.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <stdexcept>

TPage::TPage(QSize size)
    : Bits(size, QImage::Format_RGB32)
{
    Font.setFamily(FaceFamily());
    // Text on a 256-colour page is drawn in its exact colour: no smoothing,
    // so no in-between colours that the palette lacks.
    Font.setStyleStrategy(QFont::NoAntialias);
    Font.setHintingPreference(QFont::PreferFullHinting);
    SetFont(8, Qt::black);
    FillWhite();
}

void TPage::FillWhite()
{
    Bits.fill(Qt::white);
}

void TPage::SetFont(int points, QColor colour)
{
    Font.setPixelSize(PixelsFromPoints(points));
    Colour = colour;
}

QRect TPage::TextBox(QPoint at, const QString &text) const
{
    const QFontMetrics metrics(Font);
    return {at, QSize(metrics.horizontalAdvance(text), metrics.height())};
}

QRect TPage::TextOut(QPoint at, const QString &text)
{
    const QRect box = TextBox(at, text);
    QPainter painter(&Bits);
    painter.fillRect(box, Qt::white);
    painter.setFont(Font);
    painter.setPen(Colour);
    painter.drawText(at.x(), at.y() + QFontMetrics(Font).ascent(), text);
    return box;
}

void TPage::Draw(const TImageSet &set, int index, QPoint at)
{
    QPainter painter(&Bits);
    set.Draw(painter, index, at);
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
