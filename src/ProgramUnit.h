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
    enum : quint8 { FirstDeal = 0, Thinking = 1, Reveal = 2 };

    // Without a random source the window starts its own from the clock.
    explicit TProgramForm(std::unique_ptr<TRandomSource> random = nullptr, QWidget *parent = nullptr);
    ~TProgramForm() override;

    // Enters stage S, recomposes the page for it and shows it at once.
    void ShowStage(quint8 S);
    // Draws the six card slots onto the page, nothing else.
    void DrawCards();

    // Event handlers, named after the event they answer.
    void FormCreate();
    void FormDestroy();
    void FormPaint();
    void FormClick();
    void AnimateTimerTimer();

    // The window's components and state, to look at; only the window's own
    // handlers change them.
    const TImageSet &cardList() const { return CardList; }
    const QTimer *animateTimer() const { return AnimateTimer; }
    const TImageSet &animateList() const { return AnimateList; }
    quint8 stage() const { return Stage; }
    const TPage &page() const { return *Page; }
    qint32 frameNo() const { return FrameNo; }
    qint32 passNo() const { return PassNo; }
    const TCardSlots &cards() const { return Cards; }
    // Where the thinking figure's pictures are drawn.
    static QPoint figurePlace();

signals:
    // A new page is on the screen: a stage was entered, or a tick drew.
    void pageShown();

protected:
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
    void CentreOnScreen();
    void PrepareBusyCursor();
    void DrawLine(const TTextLine &line);

    TImageSet CardList;
    QTimer *AnimateTimer;
    TImageSet AnimateList;
    quint8 Stage = 0;
    std::unique_ptr<TPage> Page;
    qint32 FrameNo = 0;
    qint32 PassNo = 0;
    TCardSlots Cards{};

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
