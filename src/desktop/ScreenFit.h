// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window goes on a screen, and at what zoom: plain decisions on
// numbers and rectangles, with nothing of a real screen or window in them.
// Sizes are in one unit, whichever the caller gives (device pixels for the
// zoom, Qt's logical pixels for the place).
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

class QString;

namespace ScreenFit {

// The whole zoom nearest to a screen's device pixel ratio, 1.5 going up,
// from 1 to maxZoom. A ratio that is no number, or not above 0, counts as 1.
int WholeZoom(qreal ratio, int maxZoom);

// The zoom at which a page of pageSize (at zoom 1) is drawn on a screen of
// ratio whose available area is area (device pixels): the ratio's whole
// zoom, lowered while the page at that zoom and frame around it do not fit.
// Never below 1.
int Zoom(qreal ratio, int maxZoom, QSize pageSize, QMargins frame, QSize area);

// The zoom where the desktop scales each window's surface itself and tells
// no client where its panels are (Wayland): the ratio's whole zoom, lowered
// while the window's logical size at it (WholeLogicalSize, without a frame)
// and room around it (a title bar, borders and a panel, logical pixels) do
// not fit the screen (logical pixels). Never below 1.
int ScaledZoom(qreal ratio, int maxZoom, QSize pageSize, QMargins room, QSize screen);

// Whether a user's QT_SCALE_FACTOR (perScreen false) or
// QT_SCREEN_SCALE_FACTORS (perScreen true, "name=factor;..." or "factor;...")
// leaves Qt a usable ratio: every number in it, read as Qt reads it, finite
// and above 0. Qt takes 0, a negative number or infinity as it stands and
// then makes windows of no size; what it cannot read as a number it skips.
bool UsableScaleSetting(const QString &value, bool perScreen);

// The smallest logical size that covers device pixels at ratio, as Qt makes
// a window's device size: its logical size times the ratio, rounded. Where
// no logical size gives exactly device (461 at 1.5), one pixel more.
QSize LogicalSize(QSize device, qreal ratio);

// The smallest logical size at which a Wayland compositor shows device
// pixels at ratio one to one. The compositor puts a surface of logical size
// S on S times the scale device pixels, and Qt's buffer is that product
// rounded: where it is not whole, the compositor resamples the whole window.
// So the surface (the window with frame around it, logical pixels, where Qt
// draws the frame itself) must come to a whole number of device pixels, and
// what is left inside the frame (its margins rounded to device pixels, as
// Qt rounds them) must still hold device. Wayland gives a fractional scale
// in 120ths, and ratio is read as the nearest of them. At a whole ratio
// this is LogicalSize.
QSize WholeLogicalSize(QSize device, qreal ratio, QMargins frame);

// Whether a window that a compositor or window manager left at actual,
// not at the wanted size it asked for, asks for it again; asked says how
// many times in a row it already has. A few times: a compositor that
// configures the window to an older size once more gets its answer, one
// that insists (a tiling layout, say) is not fought for ever.
bool AskAgain(QSize wanted, QSize actual, int asked);

// Where the frame's top-left corner goes on area: centred where the frame
// fits; where it is taller or wider than the area, at the area's top or left
// edge, so that the title bar and its close button stay on the screen.
QPoint FramePlace(const QRect &area, QSize frame);

// Whether a frame, wherever it is, may stay there on area: it lies whole on
// the area, or, in a direction where it cannot, starts at the area's edge
// as FramePlace puts it.
bool MayStay(const QRect &area, const QRect &frame);

} // namespace ScreenFit
