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

// The largest whole zoom from 1 up to wanted at which a page of pageSize,
// zoomed, and the frame around it fit in area; 1 where not even 1 does: the
// page is never made smaller than its design.
int LargestZoomThatFits(int wanted, QSize pageSize, QMargins frame, QSize area)
{
    for (int factor = wanted; factor > 1; --factor) {
        const QSize framed = pageSize * factor + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        if (framed.width() <= area.width() && framed.height() <= area.height())
            return factor;
    }
    return 1;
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
    return LargestZoomThatFits(WholeZoom(ratio, maxZoom), pageSize, frame, area);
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
