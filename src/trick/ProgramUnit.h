// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one window: it keeps the page, runs the three stages of the
// trick and plays the thinking animation between them.
#pragma once

#include "page/ImageSet.h"
#include "page/Page.h"
#include "trick/Cards.h"
#include "trick/RandomSource.h"

#include <QWidget>

#include <memory>

class QTimer;
struct TTextLine;

// The trick alone: what the desktop around it needs (the zoom a screen asks
// for, the window's place, size and frame, keys held down, what is made ready
// ahead) is done from outside, through SetZoom, PreparePicture and Qt's own
// window API.
class TProgramForm : public QWidget
{
    Q_OBJECT

public:
    // The stages of one trick, in the order they follow each other.
    enum class TStage : quint8 { FirstDeal, Thinking, Reveal };

    // Without a random source the window starts its own from the clock. The
    // page is drawn at zoom, a whole number.
    explicit TProgramForm(std::unique_ptr<TRandomSource> random = nullptr, int zoom = 1, QWidget *parent = nullptr);
    ~TProgramForm() override;

    // The client size the window's definition gives: the page's size at a
    // zoom of 1.
    static QSize DefinedSize();
    // The zooms the pictures and lines are made at: 1 up to this.
    static int MaxZoom();

    // For the tests and the benchmark only: the object name of the timer
    // that drives the animation, a direct child of the window, by which they
    // find it to move the animation on without waiting for it.
    static constexpr char AnimateTimerName[] = "AnimateTimer";

    // What the user does to move the trick on: a click, Space or Enter, or
    // a screen reader's press action all come here.
    void Press();

    // Draws the page again at another whole zoom (2 on a screen of twice the
    // density), from what it shows: nothing is dealt anew.
    void SetZoom(int zoom);

    // Decodes one picture not decoded yet, ahead of its first drawing; false
    // once none is left, or when one cannot be decoded (then failed is
    // emitted).
    bool PreparePicture();

    // The window's components and state, to look at; only the window's own
    // handlers change them.
    const TImageSet &cardList() const { return CardList; }
    const TPage &page() const { return *Page; }
    // For the tests and the benchmark only: more of the window's state to
    // look at, and the whole zoom the page is drawn at, one page pixel to one
    // device pixel.
    const QTimer *animateTimer() const { return AnimateTimer; }
    const TImageSet &animateList() const { return AnimateList; }
    TStage stage() const { return Stage; }
    qint32 frameNo() const { return FrameNo; }
    qint32 passNo() const { return PassNo; }
    const TCardSlots &cards() const { return Cards; }
    int zoom() const { return ArtZoom; }

signals:
    // A new page is on the screen: a stage was entered, a tick drew, or the
    // page was drawn again at another zoom.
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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Enters stage S, recomposes the page for it and shows it at once.
    void ShowStage(TStage S);
    // Draws the six card slots onto the page, nothing else.
    void DrawCards();
    void DrawLine(const TTextLine &line);
    // Puts what changed on the screen at once and tells who listens.
    void ShowPage();
    void Tick();
    template <typename TStep>
    void Guarded(TStep step);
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
    // A click is a left press and its release inside the window.
    bool LeftPressed = false;
};
