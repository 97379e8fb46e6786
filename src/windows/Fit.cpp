// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window goes and at what zoom: numbers and rectangles only.
#include "windows/Fit.h"

#include <algorithm>

namespace Fit {

namespace {

// Start of a span of length on an axis of the area from start.
LONG SpanPlace(LONG start, LONG end, LONG length)
{
    if (length > end - start)
        return start;
    return start + (end - start - length) / 2;
}

LONG SpanKept(LONG start, LONG end, LONG at, LONG length)
{
    if (length > end - start)
        return start;
    return std::clamp(at, start, end - length);
}

} // namespace

SIZE Frame(SIZE client, UINT dpi)
{
    RECT r{0, 0, client.cx, client.cy};
    AdjustWindowRectExForDpi(&r, Style, FALSE, ExStyle, dpi);
    return {r.right - r.left, r.bottom - r.top};
}

int WindowZoom(UINT dpi, int maxZoom, SIZE page, const RECT &work)
{
    return Zoom(dpi, maxZoom, page, Frame({0, 0}, dpi), work);
}

int Zoom(UINT dpi, int maxZoom, SIZE page, SIZE frame, const RECT &work)
{
    // dpi / 96 rounded, halves up: 144 dpi is a zoom of 2.
    int zoom = std::clamp(int((dpi + 48) / 96), 1, maxZoom);
    for (; zoom > 1; --zoom) {
        if (page.cx * zoom + frame.cx <= work.right - work.left && page.cy * zoom + frame.cy <= work.bottom - work.top)
            break;
    }
    return zoom;
}

POINT Centred(const RECT &work, SIZE frame)
{
    return {SpanPlace(work.left, work.right, frame.cx), SpanPlace(work.top, work.bottom, frame.cy)};
}

POINT KeptWhole(const RECT &work, POINT place, SIZE frame)
{
    return {SpanKept(work.left, work.right, place.x, frame.cx), SpanKept(work.top, work.bottom, place.y, frame.cy)};
}

} // namespace Fit
