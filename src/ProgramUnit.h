// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: it keeps the page, runs the three stages of the
// trick and plays the thinking animation between them.
#pragma once

#include "Cards.h"
#include "ImageSet.h"
#include "Page.h"
#include "RandomSource.h"

#include <QWidget>

#include <memory>

class QTimer;
struct TTextLine;

class TProgramForm : public QWidget
{
    Q_OBJECT

public:
    // The stages of one trick, in the order they follow each other.
    enum class TStage : quint8 { FirstDeal, Thinking, Reveal };

    // Without a random source the window starts its own from the clock.
    explicit TProgramForm(std::unique_ptr<TRandomSource> random = nullptr, QWidget *parent = nullptr);
    ~TProgramForm() override;

    // What the user does to move the trick on: a click, Space or Enter, or
    // a screen reader's press action all come here.
    void Press();

    // The window's components and state, to look at; only the window's own
    // handlers change them.
    const TImageSet &cardList() const { return CardList; }
    const QTimer *animateTimer() const { return AnimateTimer; }
    const TImageSet &animateList() const { return AnimateList; }
    TStage stage() const { return Stage; }
    const TPage &page() const { return *Page; }
    qint32 frameNo() const { return FrameNo; }
    qint32 passNo() const { return PassNo; }
    const TCardSlots &cards() const { return Cards; }
    // The whole zoom the page is drawn at, 1:1 onto the screen's device
    // pixels: 2 on a screen of twice the density.
    int zoom() const { return Page ? Page->Zoom() : 0; }

signals:
    // A new page is on the screen: a stage was entered, or a tick drew.
    void pageShown();
    // The window cannot go on: a picture it came to cannot be decoded.
    void failed(const QString &what);

protected:
    // The window's own events, named after the event they answer.
    void FormCreate();
    void FormDestroy();
    void FormPaint(const QRect &exposed);
    void FormClick();
    void AnimateTimerTimer();

    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Enters stage S, recomposes the page for it and shows it at once.
    void ShowStage(TStage S);
    // Draws the six card slots onto the page, nothing else.
    void DrawCards();
    void DrawLine(const TTextLine &line);
    // Puts the page on the screen at once and tells who listens.
    void ShowPage();
    void Tick();
    template <typename TStep>
    void Guarded(TStep step);
    void CentreOnScreen();
    // Once the first deal is shown: what the rest of the trick needs.
    void Prepare();
    void PrepareBusyCursor();
    void PreparePictures();
    // Chooses the zoom for the window's screen, draws the pictures and the
    // page at it, and sizes the window to it. Returns whether the size changed.
    bool FitToScreen();
    qreal DevicePixelRatio() const;
    // The logical size that shows device pixels (the page at its zoom) at
    // ratio, one to one, on this platform.
    QSize LogicalSize(QSize device, qreal ratio) const;
    void LoadArt(int zoom);

    TImageSet CardList;
    QTimer *AnimateTimer;
    TImageSet AnimateList;
    TStage Stage = TStage::FirstDeal;
    std::unique_ptr<TPage> Page;
    qint32 FrameNo = 0;
    qint32 PassNo = 0;
    TCardSlots Cards{};

    // The page's size at a zoom of 1, from the window's definition.
    QSize DesignSize;
    // The zoom the image sets are made at.
    int ArtZoom = 0;
    std::unique_ptr<TRandomSource> Random;
    // The playing key now down, and the last key released and when: a
    // held key's repeats come while it is down, or right after a release.
    int HeldKey = 0;
    int ReleasedKey = 0;
    quint64 ReleasedAt = 0;
    // A click is a left press and its release inside the window.
    bool LeftPressed = false;
    bool FrameCentred = false;
    bool BusyCursorPrepared = false;
};
