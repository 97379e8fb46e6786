// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window goes and at what zoom: numbers and rectangles only.
#include "desktop/ScreenFit.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ScreenFit {

namespace {

// Start of a span of length on an axis of the area from areaStart.
int SpanPlace(int areaStart, int areaLength, int length)
{
    if (length > areaLength)
        return areaStart;
    return areaStart + (areaLength - length) / 2;
}

bool SpanMayStay(int areaStart, int areaLength, int start, int length)
{
    if (length > areaLength)
        return start == areaStart;
    return start >= areaStart && start + length <= areaStart + areaLength;
}

// The largest whole zoom from 1 up to wanted at which the window's size at
// that zoom (size) and the frame around it fit in area; 1 where not even 1
// does: the page is never made smaller than its design.
template <typename TSizeAt>
int LargestZoomThatFits(int wanted, TSizeAt size, QMargins frame, QSize area)
{
    for (int factor = wanted; factor > 1; --factor) {
        const QSize framed = size(factor) + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        if (framed.width() <= area.width() && framed.height() <= area.height())
            return factor;
    }
    return 1;
}

// Wayland's unit of a fractional scale: 1/120.
constexpr int ScaleUnits = 120;

// The smallest logical span, frame excluded, at which a surface of the span
// and frame before and after it is a whole number of device pixels at
// units/120, and what lies inside the frame's rounded device pixels holds
// pixels.
int WholeSpan(int pixels, int units, int before, int after)
{
    const qreal ratio = qreal(units) / ScaleUnits;
    const int frame = qRound(before * ratio) + qRound(after * ratio);
    // Below pixels / ratio nothing holds the page; a whole surface comes at
    // most 120 logical pixels further on.
    for (int span = std::max(1, int(pixels / ratio) - 1);; ++span) {
        const qint64 surface = qint64(span + before + after) * units;
        if (surface % ScaleUnits == 0 && surface / ScaleUnits - frame >= pixels)
            return span;
    }
}

} // namespace

int WholeZoom(qreal ratio, int maxZoom)
{
    if (!(ratio > 0) || !std::isfinite(ratio))
        return 1;
    return std::clamp(int(std::floor(ratio + 0.5)), 1, maxZoom);
}

int Zoom(qreal ratio, int maxZoom, QSize pageSize, QMargins frame, QSize area)
{
    return LargestZoomThatFits(WholeZoom(ratio, maxZoom), [pageSize](int zoom) { return pageSize * zoom; }, frame,
                               area);
}

int ScaledZoom(qreal ratio, int maxZoom, QSize pageSize, QMargins room, QSize screen)
{
    const auto logical = [pageSize, ratio](int zoom) { return WholeLogicalSize(pageSize * zoom, ratio, QMargins()); };
    return LargestZoomThatFits(WholeZoom(ratio, maxZoom), logical, room, screen);
}

bool UsableScaleSetting(const QString &value, bool perScreen)
{
    const auto usable = [](const QString &number) {
        bool read = false;
        const double factor = number.toDouble(&read);
        return !read || (std::isfinite(factor) && factor > 0);
    };
    if (!perScreen) {
        bool read = false;
        value.toDouble(&read);
        return read && usable(value);
    }
    for (const QString &entry : value.split(u';')) {
        const qsizetype named = entry.indexOf(u'=');
        if (!usable(named < 0 ? entry : entry.mid(named + 1)))
            return false;
    }
    return true;
}

QSize LogicalSize(QSize device, qreal ratio)
{
    if (!(ratio > 0) || !std::isfinite(ratio))
        return device;
    // Qt makes a window's device size by rounding its logical size times the
    // ratio, halves up.
    const auto logical = [ratio](int pixels) {
        int size = std::max(1, int(pixels / ratio) - 1);
        while (qRound(size * ratio) < pixels)
            ++size;
        return size;
    };
    return {logical(device.width()), logical(device.height())};
}

QSize WholeLogicalSize(QSize device, qreal ratio, QMargins frame)
{
    const int units = std::isfinite(ratio) ? int(std::lround(ratio * ScaleUnits)) : 0;
    if (units < 1)
        return LogicalSize(device, ratio);
    return {WholeSpan(device.width(), units, frame.left(), frame.right()),
            WholeSpan(device.height(), units, frame.top(), frame.bottom())};
}

bool AskAgain(QSize wanted, QSize actual, int asked)
{
    constexpr int MaxAsked = 3;
    return actual != wanted && asked < MaxAsked;
}

QPoint FramePlace(const QRect &area, QSize frame)
{
    return {SpanPlace(area.x(), area.width(), frame.width()), SpanPlace(area.y(), area.height(), frame.height())};
}

bool MayStay(const QRect &area, const QRect &frame)
{
    return SpanMayStay(area.x(), area.width(), frame.x(), frame.width())
        && SpanMayStay(area.y(), area.height(), frame.y(), frame.height());
}

} // namespace ScreenFit
