// SPDX-License-Identifier: GPL-3.0-or-later
// Every line the window shows, with its place, size in points and colour.
#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QStringView>

struct TTextLine
{
    QStringView Text;
    // The line's top-left point. A negative y counts up from the bottom of
    // the page, so that the footer follows the window's height.
    QPoint At;
    int Points;
    QColor Colour;

    constexpr QPoint PlaceOn(QSize page) const { return At.y() < 0 ? QPoint(At.x(), page.height() + At.y()) : At; }
};

namespace Texts {

inline constexpr QColor Green(0, 128, 0);
inline constexpr QColor Red(255, 0, 0);
inline constexpr QColor Blue(0, 0, 255);

inline constexpr TTextLine Ask1{u"Загадай карту (мне, кликом, не говори какую)", {20, 210}, 16, Green};
inline constexpr TTextLine Ask2{u"нажми клавишу мыши в любом месте окна ...", {28, 235}, 16, Green};
inline constexpr TTextLine Reveal1{u"Я убрал загаданную тобой карту, верно? :)", {35, 210}, 15, Green};
inline constexpr TTextLine Reveal2{u"Нажми клавишу мыши чтобы начать с начала ...", {20, 240}, 15, Green};
inline constexpr TTextLine Thinking{u"Думаю ...", {195, 350}, 16, Red};
inline constexpr TTextLine Almost{u"Почти придумал ...", {160, 350}, 16, Red};
// 20 pixels above the bottom of the page, on every page.
inline constexpr TTextLine Footer{u"Orvenna · читаю мысли по картам · © 2026 команда Orvenna", {10, -20}, 12, Blue};

// Every line the program draws; each has its ink rendered for every zoom.
inline constexpr const TTextLine *All[] = {&Ask1, &Ask2, &Reveal1, &Reveal2, &Thinking, &Almost, &Footer};

} // namespace Texts
