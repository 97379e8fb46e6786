// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's form in a Qt window: the platform the form asks for (repaint,
// cursor, timer, failure), and the user's clicks and keys, the ticks and the
// paints forwarded to it.
#pragma once

#include "trick/Art.h"
#include "trick/FormPlatform.h"
#include "trick/ProgramUnit.h"
#include "trick/RandomSource.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

class QTimer;

// The page's pixels are the screen's device pixels; Qt counts a window's
// places in logical ones, device pixels divided by the device pixel ratio.
// The logical rectangle that covers device pixels, and the device pixels
// that a logical rectangle covers.
QRect LogicalCover(const QRect &device, qreal ratio);
QRect DeviceCover(const QRect &logical, qreal ratio);

class TFormWindow : public QWidget, public TFormPlatform
{
    Q_OBJECT

public:
    // The form at zoom, its pictures from art; without a random source the
    // form starts its own from the clock. Throws where the art cannot be read.
    explicit TFormWindow(const TArt &art, int zoom = 1, std::unique_ptr<TRandomSource> random = nullptr,
                         QWidget *parent = nullptr);
    ~TFormWindow() override;

    // For the tests and the benchmark only: the object name of the timer
    // that drives the animation, a direct child of the window, by which they
    // find it to move the animation on without waiting for it.
    static constexpr char AnimateTimerName[] = "AnimateTimer";

    // The trick, to look at.
    const TProgramForm &form() const { return *Form; }

    // What the user does to move the trick on: a click, Space or Enter, or
    // a screen reader's press action all come here.
    void Press();

    // Draws the page again at another whole zoom, from what it shows.
    void SetZoom(int zoom);
    int zoom() const { return Form->zoom(); }

signals:
    // A new page is on the screen: a stage was entered, a tick drew, or the
    // page was drawn again at another zoom.
    void pageShown();
    // The window cannot go on: a picture it came to cannot be decoded.
    void failed(const QString &what);

protected:
    // What the form asks of its platform.
    void Repaint(const TRect &area) override;
    void SetCursor(TCursor cursor) override;
    void StartTimer(int interval) override;
    void StopTimer() override;
    void Failed(std::string_view what) override;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QTimer *AnimateTimer;
    std::unique_ptr<TProgramForm> Form;
    // A band of the page in the screen's 32 bits, written by the form at
    // each paint: small (29 kB at a zoom of 2), and each band one blit.
    QImage Band;
    // A click is a left press and its release inside the window.
    bool LeftPressed = false;
};
