// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's form in a Qt window: what it asks of the platform, done with
// Qt, and every event it needs forwarded.
#include "window/FormWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr int BandRows = 16;

} // namespace

QRect LogicalCover(const QRect &device, qreal ratio)
{
    return QRectF(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio).toAlignedRect();
}

QRect DeviceCover(const QRect &logical, qreal ratio)
{
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio).toAlignedRect();
}

TFormWindow::TFormWindow(const TArt &art, int zoom, std::unique_ptr<TRandomSource> random, QWidget *parent)
    : QWidget(parent)
    , AnimateTimer(new QTimer(this))
{
    // The form's definition gives the caption and the client size.
    setWindowTitle(QString::fromUtf8(TProgramForm::Caption.data(), qsizetype(TProgramForm::Caption.size())));
    resize(TProgramForm::DefinedSize.Width, TProgramForm::DefinedSize.Height);
    // The page covers every pixel, so Qt need not clear the window first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Space and Enter play the trick too: the window takes the keys.
    setFocusPolicy(Qt::StrongFocus);

    // The default coarse timer drifts by tens of ms at 400 ms; a precise one
    // keeps the reveal on time.
    AnimateTimer->setObjectName(QLatin1String(AnimateTimerName));
    AnimateTimer->setTimerType(Qt::PreciseTimer);
    connect(AnimateTimer, &QTimer::timeout, this, [this] { Form->AnimateTimerTimer(); });

    Form = std::make_unique<TProgramForm>(*this, art, zoom, std::move(random));
}

TFormWindow::~TFormWindow()
{
    Form->FormDestroy();
}

void TFormWindow::Press()
{
    Form->FormClick();
}

void TFormWindow::SetZoom(int zoom)
{
    if (zoom == Form->zoom())
        return;
    try {
        Form->SetZoom(zoom);
    } catch (const std::exception &failure) {
        Failed(failure.what());
    }
}

void TFormWindow::Repaint(const TRect &area)
{
    // The first deal is composed while the form is made, before the window
    // shows: it is painted when the window shows.
    if (!Form)
        return;
    // The page's pixels are the screen's device pixels; Qt counts a
    // window's places in logical ones.
    repaint(LogicalCover(QRect(area.X, area.Y, area.Width, area.Height), devicePixelRatioF()));
    emit pageShown();
}

void TFormWindow::SetCursor(TCursor cursor)
{
    if (cursor == TCursor::HourGlass)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TFormWindow::StartTimer(int interval)
{
    // QTimer counts from now: a tick's own handling before this call is
    // a fraction of a millisecond.
    AnimateTimer->start(interval);
}

void TFormWindow::StopTimer()
{
    AnimateTimer->stop();
}

void TFormWindow::Failed(std::string_view what)
{
    AnimateTimer->stop();
    emit failed(QString::fromUtf8(what.data(), qsizetype(what.size())));
}

void TFormWindow::paintEvent(QPaintEvent *event)
{
    // Nothing to show while the form is being made, or once it has gone.
    if (!Form || !Form->page())
        return;
    // One page pixel to one device pixel, a band of rows at a time.
    const qreal ratio = devicePixelRatioF();
    const QRect device = DeviceCover(event->rect(), ratio);
    if (device.isEmpty())
        return;
    if (Band.width() < device.width())
        Band = QImage(device.width(), BandRows, QImage::Format_RGB32);
    QPainter painter(this);
    for (int top = device.top(); top <= device.bottom(); top += BandRows) {
        const int rows = std::min(BandRows, device.bottom() + 1 - top);
        Form->FormPaint(TRect(device.left(), top, device.width(), rows),
                        {Band.bits(), Band.bytesPerLine(), TPixelFormat::Xrgb32});
        painter.drawImage(QRectF(device.left() / ratio, top / ratio, device.width() / ratio, rows / ratio), Band,
                          QRectF(0, 0, device.width(), rows));
    }
}

void TFormWindow::mousePressEvent(QMouseEvent *event)
{
    // Qt may deliver the second press of a double click as a press too.
    if (event->button() == Qt::LeftButton && !event->flags().testFlag(Qt::MouseEventCreatedDoubleClick))
        LeftPressed = true;
}

void TFormWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !std::exchange(LeftPressed, false))
        return;
    if (rect().contains(event->position().toPoint()))
        Form->FormClick();
}

void TFormWindow::keyPressEvent(QKeyEvent *event)
{
    // Space and Enter, alone, do what a click does; a held key's repeats do
    // nothing. Every other key goes on unhandled.
    const int key = event->key();
    const bool alone = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (alone && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (!event->isAutoRepeat())
            Form->FormClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFormWindow::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click is not a new click: a double click
    // moves the trick on once, not twice.
}

void TFormWindow::closeEvent(QCloseEvent *event)
{
    // Closing ends the program in any stage; the pending tick goes with it.
    AnimateTimer->stop();
    event->accept();
}
