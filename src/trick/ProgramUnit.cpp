// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the trick: its stages, the deals, the animation's ticks,
// clicks and keys, and the page painted one page pixel to a device pixel.
#include "trick/ProgramUnit.h"

#include "trick/PrerenderedLines.h"
#include "trick/RandomSource.h"
#include "trick/Texts.h"
#include "ui_ProgramForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

constexpr QPoint FigurePlace(150, 100);
constexpr int TickInterval = 400;  // ms between animation ticks
constexpr int FirstTickDelay = 1;  // ms: the first tick comes right after the click
constexpr int FramesPerPass = 10;  // FrameNo counts the ticks of a pass up to this
// The figure's set: pictures 0-5, of which 0 is never drawn.
constexpr int FigurePictures = 6;
// Set by the build from the zooms the art is made at.
constexpr int ArtZooms[] = {ORVENNA_ZOOMS};

// What each tick of the thinking animation draws, and what follows it.
struct TTick
{
    int Picture; // of the figure's set, drawn at FigurePlace; NoPicture: none
    const TTextLine *Line; // drawn under the figure, then the page is shown; null: nothing is
    bool Reveal; // the animation ends: the reveal follows at once
};
constexpr int NoPicture = -1;

// The whole animation, two passes of ten ticks. The figure's set holds
// pictures 0-5 and picture 0 is never drawn. Ticks 6-9 of a pass draw no
// picture, so picture 5 stays, and redraw the line where it already is: the
// screen does not change. The tenth tick of a pass draws nothing at all.
const TTick Course[] = {
    {1, &Texts::Thinking, false},       // tick 1, right after the click
    {2, &Texts::Thinking, false},
    {3, &Texts::Thinking, false},
    {4, &Texts::Thinking, false},
    {5, &Texts::Thinking, false},
    {NoPicture, &Texts::Thinking, false}, // ticks 6-9
    {NoPicture, &Texts::Thinking, false},
    {NoPicture, &Texts::Thinking, false},
    {NoPicture, &Texts::Thinking, false},
    {NoPicture, nullptr, false},        // tick 10 ends the first pass
    {1, &Texts::Almost, false},         // tick 11
    {2, &Texts::Almost, false},
    {3, &Texts::Almost, false},
    {4, &Texts::Almost, false},
    {5, &Texts::Almost, false},
    {NoPicture, &Texts::Almost, false},   // ticks 16-19
    {NoPicture, &Texts::Almost, false},
    {NoPicture, &Texts::Almost, false},
    {NoPicture, &Texts::Almost, false},
    {NoPicture, nullptr, true},         // tick 20 ends the second pass, and the animation
};
static_assert(std::size(Course) % FramesPerPass == 0, "the animation is made of whole passes");

} // namespace

TProgramForm::TProgramForm(std::unique_ptr<TRandomSource> random, int zoom, QWidget *parent)
    : QWidget(parent)
    , CardList(TImageSet::TTransparency::Masked)
    , AnimateTimer(new QTimer(this))
    , AnimateList(TImageSet::TTransparency::Opaque)
    , Random(std::move(random))
{
    // The definition gives the caption and the page's size.
    Ui::TProgramForm().setupUi(this);
    DesignSize = size();
    // The page covers every pixel, so Qt need not clear the window first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Space and Enter play the trick too: the window takes the keys.
    setFocusPolicy(Qt::StrongFocus);

    // The default coarse timer drifts by tens of ms at 400 ms; a precise one
    // keeps the reveal on time.
    AnimateTimer->setObjectName(QLatin1String(AnimateTimerName));
    AnimateTimer->setTimerType(Qt::PreciseTimer);
    connect(AnimateTimer, &QTimer::timeout, this, &TProgramForm::AnimateTimerTimer);

    LoadArt(zoom);
    FormCreate();
}

TProgramForm::~TProgramForm()
{
    FormDestroy();
}

QSize TProgramForm::DefinedSize()
{
    // Read once, on a widget that is never shown.
    static const QSize size = [] {
        QWidget defined;
        Ui::TProgramForm().setupUi(&defined);
        return defined.size();
    }();
    return size;
}

int TProgramForm::MaxZoom()
{
    return ArtZooms[std::size(ArtZooms) - 1];
}

void TProgramForm::LoadArt(int zoom)
{
    // Only the pictures at the zoom in use are ever decoded.
    const QString folder = QStringLiteral("/%1x").arg(zoom);
    CardList.LoadFolder(QStringLiteral(":/art/cards") + folder);
    if (CardList.Count() != CardSet::PictureCount)
        throw std::runtime_error("the card pictures do not match the card sets");
    AnimateList.LoadFolder(QStringLiteral(":/art/figure") + folder);
    if (AnimateList.Count() != FigurePictures)
        throw std::runtime_error("the figure's pictures are not the six the animation draws from");
    ArtZoom = zoom;
}

void TProgramForm::SetZoom(int zoom)
{
    if (zoom == ArtZoom)
        return;
    Guarded([this, zoom] {
        LoadArt(zoom);
        Page->SetZoom(zoom);
        Page->TakeChanged();
        repaint();
        emit pageShown();
    });
}

void TProgramForm::FormCreate()
{
    if (!Random)
        Random = std::make_unique<TTwisterRandom>(TTwisterRandom::ClockStart());
    Page = std::make_unique<TPage>(DesignSize, ArtZoom, PrerenderedLines::Find);
    ShowStage(TStage::FirstDeal);
}

void TProgramForm::FormDestroy()
{
    Page.reset();
}

void TProgramForm::ShowStage(TStage S)
{
    Stage = S;
    Page->FillWhite();
    switch (S) {
    case TStage::FirstDeal:
        DrawLine(Texts::Ask1);
        DrawLine(Texts::Ask2);
        for (int i = 0; i < CardSet::SlotCount; ++i)
            Cards[static_cast<size_t>(i)] = static_cast<quint8>(i);
        ShuffleCards(Cards, TDeal::First, *Random);
        DrawCards();
        break;
    case TStage::Thinking:
        FrameNo = 0;
        PassNo = 0;
        AnimateTimer->setInterval(FirstTickDelay);
        AnimateTimer->start();
        setCursor(Qt::WaitCursor);
        break;
    case TStage::Reveal:
        AnimateTimer->stop();
        unsetCursor();
        DrawLine(Texts::Reveal1);
        DrawLine(Texts::Reveal2);
        for (int i = 0; i < CardSet::SlotCount; ++i)
            Cards[static_cast<size_t>(i)] = static_cast<quint8>(CardSet::SecondSetFirst + i);
        ShuffleCards(Cards, TDeal::Second, *Random);
        DrawCards();
        break;
    }
    DrawLine(Texts::Footer);
    ShowPage();
}

void TProgramForm::ShowPage()
{
    // What changed is painted at once; the rest of the window shows the
    // page already.
    repaint(LogicalCover(Page->TakeChanged(), devicePixelRatioF()));
    emit pageShown();
}

void TProgramForm::DrawLine(const TTextLine &line)
{
    Page->SetFont(line.Points, line.Colour);
    Page->TextOut(line.PlaceOn(Page->DesignSize()), line.Text);
}

void TProgramForm::DrawCards()
{
    for (int i = 0; i < CardSet::SlotCount; ++i)
        Page->Draw(CardList, Cards[static_cast<size_t>(i)], CardSet::SlotPlace(i));
}

void TProgramForm::FormPaint(const QRect &exposed)
{
    // The page goes with the window: a paint on the way out has nothing to show.
    if (!Page)
        return;
    QPainter painter(this);
    // One page pixel to one device pixel. Where the window is a few device
    // pixels larger than the page (461 pixels wide at 1.5), that edge is
    // white like the page.
    const qreal ratio = devicePixelRatioF();
    const QRect device = DeviceCover(exposed, ratio);
    if (!QRect(QPoint(0, 0), Page->Size()).contains(device))
        painter.fillRect(exposed, Qt::white);
    Page->Paint(painter, device, ratio);
}

void TProgramForm::Press()
{
    FormClick();
}

void TProgramForm::FormClick()
{
    Guarded([this] {
        switch (Stage) {
        case TStage::FirstDeal:
            ShowStage(TStage::Thinking);
            break;
        case TStage::Reveal:
            ShowStage(TStage::FirstDeal);
            break;
        case TStage::Thinking:
            // The animation runs to its end whatever the user does.
            break;
        }
    });
}

template <typename TStep>
void TProgramForm::Guarded(TStep step)
{
    // A picture is decoded when it is first drawn; one that cannot be is a
    // broken build, and the program ends with a word why (see failed).
    // Nothing may be thrown through Qt's event handling.
    try {
        step();
    } catch (const std::exception &failure) {
        AnimateTimer->stop();
        emit failed(QString::fromUtf8(failure.what()));
    }
}

void TProgramForm::AnimateTimerTimer()
{
    if (Stage != TStage::Thinking)
        return;
    Guarded([this] { Tick(); });
}

void TProgramForm::Tick()
{
    // QTimer restarts on every setInterval, even to the same value, which
    // would add this handler's own run time to every interval.
    if (AnimateTimer->interval() != TickInterval)
        AnimateTimer->setInterval(TickInterval);
    ++FrameNo;
    const TTick &tick = Course[static_cast<size_t>(PassNo * FramesPerPass + FrameNo - 1)];
    if (FrameNo == FramesPerPass) {
        FrameNo = 0;
        ++PassNo;
    }
    if (tick.Picture != NoPicture)
        Page->Draw(AnimateList, tick.Picture, FigurePlace);
    if (tick.Line) {
        DrawLine(*tick.Line);
        ShowPage();
    }
    if (tick.Reveal)
        ShowStage(TStage::Reveal);
}

void TProgramForm::paintEvent(QPaintEvent *event)
{
    FormPaint(event->rect());
}

void TProgramForm::mousePressEvent(QMouseEvent *event)
{
    // Qt may deliver the second press of a double click as a press too.
    if (event->button() == Qt::LeftButton && !event->flags().testFlag(Qt::MouseEventCreatedDoubleClick))
        LeftPressed = true;
}

void TProgramForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !std::exchange(LeftPressed, false))
        return;
    if (rect().contains(event->position().toPoint()))
        FormClick();
}

void TProgramForm::keyPressEvent(QKeyEvent *event)
{
    // Space and Enter, alone, do what a click does; a held key's repeats do
    // nothing. Every other key goes on unhandled.
    const int key = event->key();
    const bool alone = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (alone && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (!event->isAutoRepeat())
            FormClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TProgramForm::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click is not a new click: a double click
    // moves the trick on once, not twice.
}

bool TProgramForm::PreparePicture()
{
    bool prepared = false;
    Guarded([this, &prepared] { prepared = CardList.Prepare() || AnimateList.Prepare(); });
    return prepared;
}

void TProgramForm::closeEvent(QCloseEvent *event)
{
    // Closing ends the program in any stage; the pending tick goes with it.
    AnimateTimer->stop();
    event->accept();
}
