// SPDX-License-Identifier: GPL-3.0-or-later
// Points, sizes and rectangles in whole pixels: what the page and the trick
// place things with, on every platform.
#pragma once

#include <algorithm>

struct TPoint
{
    int X = 0;
    int Y = 0;

    constexpr TPoint operator*(int k) const { return {X * k, Y * k}; }
    constexpr TPoint operator+(TPoint other) const { return {X + other.X, Y + other.Y}; }
    constexpr TPoint operator-(TPoint other) const { return {X - other.X, Y - other.Y}; }
    constexpr bool operator==(const TPoint &) const = default;
};

struct TSize
{
    int Width = 0;
    int Height = 0;

    constexpr TSize operator*(int k) const { return {Width * k, Height * k}; }
    constexpr bool Empty() const { return Width <= 0 || Height <= 0; }
    constexpr bool operator==(const TSize &) const = default;
};

// Left and top are the first pixel inside; Right() and Bottom() the first
// outside, so that an empty rectangle has no special case.
struct TRect
{
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    constexpr TRect() = default;
    constexpr TRect(int x, int y, int width, int height) : X(x), Y(y), Width(width), Height(height) {}
    constexpr TRect(TPoint at, TSize size) : X(at.X), Y(at.Y), Width(size.Width), Height(size.Height) {}

    constexpr int Right() const { return X + Width; }
    constexpr int Bottom() const { return Y + Height; }
    constexpr TPoint TopLeft() const { return {X, Y}; }
    constexpr TSize Size() const { return {Width, Height}; }
    constexpr bool Empty() const { return Width <= 0 || Height <= 0; }

    constexpr bool Contains(TPoint p) const { return p.X >= X && p.X < Right() && p.Y >= Y && p.Y < Bottom(); }
    constexpr bool Contains(const TRect &r) const
    {
        return !r.Empty() && r.X >= X && r.Y >= Y && r.Right() <= Right() && r.Bottom() <= Bottom();
    }
    constexpr TRect Intersected(const TRect &r) const
    {
        const int left = std::max(X, r.X), top = std::max(Y, r.Y);
        const int right = std::min(Right(), r.Right()), bottom = std::min(Bottom(), r.Bottom());
        if (right <= left || bottom <= top)
            return {};
        return {left, top, right - left, bottom - top};
    }
    constexpr bool Intersects(const TRect &r) const { return !Intersected(r).Empty(); }
    // The smallest rectangle that holds both; an empty one adds nothing.
    constexpr TRect United(const TRect &r) const
    {
        if (r.Empty())
            return *this;
        if (Empty())
            return r;
        const int left = std::min(X, r.X), top = std::min(Y, r.Y);
        return {left, top, std::max(Right(), r.Right()) - left, std::max(Bottom(), r.Bottom()) - top};
    }
    constexpr TRect Translated(TPoint by) const { return {X + by.X, Y + by.Y, Width, Height}; }
    constexpr bool operator==(const TRect &) const = default;
};
