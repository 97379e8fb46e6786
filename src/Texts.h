// SPDX-License-Identifier: GPL-3.0-or-later
// Every line the window shows, with its place, size in points and colour.
#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>

struct TTextLine
{
    QString Text;
    // The line's top-left point. A negative y counts up from the bottom of
    // the page, so that the footer follows the window's height.
    QPoint At;
    int Points;
    QColor Colour;

    QPoint PlaceOn(QSize page) const { return At.y() < 0 ? QPoint(At.x(), page.height() + At.y()) : At; }
};

namespace Texts {

inline const QColor Green(0, 128, 0);
inline const QColor Red(255, 0, 0);
inline const QColor Blue(0, 0, 255);

inline const TTextLine Ask1{QStringLiteral("Загадай карту (мне, кликом, не говори какую)"), {20, 210}, 16, Green};
inline const TTextLine Ask2{QStringLiteral("нажми клавишу мыши в любом месте окна ..."), {28, 235}, 16, Green};
inline const TTextLine Reveal1{QStringLiteral("Я убрал загаданную тобой карту, верно? :)"), {35, 210}, 15, Green};
inline const TTextLine Reveal2{QStringLiteral("Нажми клавишу мыши чтобы начать с начала ..."), {20, 240}, 15, Green};
inline const TTextLine Thinking{QStringLiteral("Думаю ..."), {195, 350}, 16, Red};
inline const TTextLine Almost{QStringLiteral("Почти придумал ..."), {160, 350}, 16, Red};
// 20 pixels above the bottom of the page, on every page.
inline const TTextLine Footer{QStringLiteral("Orvenna · читаю мысли по картам · © 2026 команда Orvenna"), {10, -20}, 12, Blue};

// Every line the program draws; the build renders each of them once.
inline const TTextLine *const All[] = {&Ask1, &Ask2, &Reveal1, &Reveal2, &Thinking, &Almost, &Footer};

} // namespace Texts
