// SPDX-License-Identifier: GPL-3.0-or-later
// Every line the window shows, with its place, size in points and colour.
#pragma once

#include "page/Geometry.h"
#include "page/Palette.h"

#include <string_view>

struct TTextLine
{
    std::string_view Text; // UTF-8
    // The line's top-left point. A negative y counts up from the bottom of
    // the page, so that the footer follows the window's height.
    TPoint At;
    int Points;
    TRgb Colour;

    constexpr TPoint PlaceOn(TSize page) const { return At.Y < 0 ? TPoint{At.X, page.Height + At.Y} : At; }
};

namespace Texts {

inline constexpr TRgb Green = Rgb(0, 128, 0);
inline constexpr TRgb Red = Rgb(255, 0, 0);
inline constexpr TRgb Blue = Rgb(0, 0, 255);

inline constexpr TTextLine Ask1{"Загадай карту (мне, кликом, не говори какую)", {20, 210}, 16, Green};
inline constexpr TTextLine Ask2{"нажми клавишу мыши в любом месте окна ...", {28, 235}, 16, Green};
inline constexpr TTextLine Reveal1{"Я убрал загаданную тобой карту, верно? :)", {35, 210}, 15, Green};
inline constexpr TTextLine Reveal2{"Нажми клавишу мыши чтобы начать с начала ...", {20, 240}, 15, Green};
inline constexpr TTextLine Thinking{"Думаю ...", {195, 350}, 16, Red};
inline constexpr TTextLine Almost{"Почти придумал ...", {160, 350}, 16, Red};
// 20 pixels above the bottom of the page, on every page.
inline constexpr TTextLine Footer{"Orvenna · читаю мысли по картам · © 2026 команда Orvenna", {10, -20}, 12, Blue};

// Every line the program draws; each has its ink rendered for every zoom.
inline constexpr const TTextLine *All[] = {&Ask1, &Ask2, &Reveal1, &Reveal2, &Thinking, &Almost, &Footer};

} // namespace Texts
