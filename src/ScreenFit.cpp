// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenFit.h"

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

} // namespace

int ScaleFactor(int desktopFactor, QSize clientSize, QMargins frame, QSize area)
{
    for (int factor = desktopFactor; factor > 1; --factor) {
        const QSize framed = clientSize * factor + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        if (framed.width() <= area.width() && framed.height() <= area.height())
            return factor;
    }
    return 1;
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
