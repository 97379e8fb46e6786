// SPDX-License-Identifier: GPL-3.0-or-later
// The trick's form on a web page, and the few calls between the program and
// the page's script (index.html.in) that carry it.
#include "web/WebFront.h"

#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

namespace {

// The one form of the page.
TWebFront *Front = nullptr;

// A tick this close to its time runs now: the browser's timers count in
// whole milliseconds, and the first tick, a millisecond after the click,
// would otherwise wait for the frame the click drew (8 ms and more).
constexpr double Slack = 1.0;

const char *KindName(Words::TItem::TKind kind)
{
    switch (kind) {
    case Words::TItem::TKind::Card: return "card";
    case Words::TItem::TKind::Figure: return "figure";
    case Words::TItem::TKind::Line: return "line";
    case Words::TItem::TKind::Footer: return "footer";
    }
    return "line";
}

// The bytes the page put into the program's memory, taken over.
std::vector<std::uint8_t> Taken(std::uint8_t *bytes, int size)
{
    std::vector<std::uint8_t> taken(bytes, bytes + size);
    std::free(bytes);
    return taken;
}

} // namespace

// What the program asks of the page: its functions, in index.html.in.
// Strings go as UTF-8 bytes in the program's memory.
EM_JS(void, PagePut, (const std::uint8_t *bits, int width, int height, int x, int y, int w, int h), {
    orvennaPut(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, bits, width * height * 4), width, height),
               x, y, w, h);
});
EM_JS(void, PageCursor, (int wait), { orvennaCursor(!!wait); });
EM_JS(void, PageWords, (const char *words, int size, int width, int height, const char *notice, int noticeSize), {
    const text = (at, n) => new TextDecoder().decode(HEAPU8.slice(at, at + n));
    orvennaWords(text(words, size), width, height, noticeSize ? text(notice, noticeSize) : "");
});
EM_JS(void, PageFailed, (const char *what, int size, int starting), {
    orvennaFailed(new TextDecoder().decode(HEAPU8.slice(what, what + size)), !!starting);
});
// A tick due within Slack runs as soon as the program has returned to the
// page, before the browser draws a frame.
EM_JS(void, PageArm, (double delay, double slack), {
    clearTimeout(Module.orvennaTimer);
    if (delay <= slack)
        queueMicrotask(() => Module._orvenna_tick());
    else
        Module.orvennaTimer = setTimeout(() => Module._orvenna_tick(), Math.ceil(delay));
});
EM_JS(void, PageDisarm, (), { clearTimeout(Module.orvennaTimer); });
// The page has fetched (or is fetching) the pictures of its zoom: they come
// into the program's memory, and the form starts (orvenna_start).
EM_JS(void, PageTakeArt, (), {
    orvennaArtFor(Module, bytes => {
        const at = _malloc(bytes.byteLength);
        HEAPU8.set(new Uint8Array(bytes), at);
        return at;
    });
});

TWebFront::TWebFront(std::unique_ptr<TRandomSource> random)
    : Random(std::move(random))
{
}

TWebFront::~TWebFront()
{
    if (Form)
        Form->FormDestroy();
}

void TWebFront::Start(int zoom, std::vector<std::uint8_t> pack)
{
    if (Form || Stopped)
        return;
    try {
        Art.Add(zoom, std::move(pack));
        Form = std::make_unique<TProgramForm>(*this, Art, zoom, std::move(Random));
    } catch (const std::exception &failure) {
        Failed(failure.what());
        return;
    }
    if (Stopped)
        return;
    // The first deal was composed before there was a canvas to show it on.
    Shown = true;
    PaintAll();
    Follow();
}

void TWebFront::Zoom(int zoom, std::vector<std::uint8_t> pack)
{
    if (!Form || Stopped)
        return;
    try {
        if (!Art.Holds(zoom))
            Art.Add(zoom, std::move(pack));
        Shown = false;
        Form->SetZoom(zoom);
    } catch (const std::exception &failure) {
        Failed(failure.what());
        return;
    }
    Shown = true;
    PaintAll();
    Follow();
}

void TWebFront::Press()
{
    if (!Form || Stopped)
        return;
    Form->FormClick();
    Follow();
}

void TWebFront::Tick()
{
    if (!Form || Stopped || !Ticking)
        return;
    // Every tick that is due, in turn: after a tab was hidden and its timers
    // slowed, the animation catches up at once and the trick ends on time.
    double now = emscripten_get_now();
    while (Ticking && !Stopped && Due <= now + Slack) {
        TickDue = Due;
        InTick = true;
        Restarted = false;
        Form->AnimateTimerTimer();
        InTick = false;
        if (Ticking && !Restarted)
            Due = TickDue + Interval;
        now = emscripten_get_now();
    }
    Follow();
    if (Ticking && !Stopped)
        Arm();
}

void TWebFront::PaintAll()
{
    if (Form && Form->page())
        Repaint(TRect(TPoint{}, Form->page()->Size()));
}

void TWebFront::Repaint(const TRect &area)
{
    if (!Shown || Stopped || !Form || !Form->page())
        return;
    const TSize size = Form->page()->Size();
    if (!(PixelsSize == size)) {
        Pixels.assign(std::size_t(size.Width) * std::size_t(size.Height) * 4, 0);
        PixelsSize = size;
    }
    const TRect shown = area.Intersected(TRect(TPoint{}, size));
    if (shown.Empty())
        return;
    const std::ptrdiff_t stride = std::ptrdiff_t(size.Width) * 4;
    Form->FormPaint(shown, {Pixels.data() + shown.Y * stride + shown.X * 4, stride, TPixelFormat::Rgba8888});
    PagePut(Pixels.data(), size.Width, size.Height, shown.X, shown.Y, shown.Width, shown.Height);
}

void TWebFront::SetCursor(TCursor cursor)
{
    PageCursor(cursor == TCursor::HourGlass);
}

void TWebFront::StartTimer(int interval)
{
    // From within a tick, counted from the time that tick was due.
    Interval = interval;
    Due = (InTick ? TickDue : emscripten_get_now()) + interval;
    Ticking = true;
    Restarted = true;
    if (!InTick)
        Arm();
}

void TWebFront::StopTimer()
{
    Ticking = false;
    PageDisarm();
}

void TWebFront::Failed(std::string_view what)
{
    Stopped = true;
    Ticking = false;
    PageDisarm();
    // Before the first deal shows, what failed is the pictures the page
    // fetched: a file of the site that did not come whole.
    PageFailed(what.data(), int(what.size()), !Shown);
}

void TWebFront::Follow()
{
    if (!Form || Stopped || !Form->page())
        return;
    std::vector<Words::TItem> now = Words::OnPage(*Form);
    if (now == Said)
        return;
    // A line an element: its kind, name and rectangle, by tabs.
    std::string words;
    for (const Words::TItem &item : now) {
        words += KindName(item.Kind);
        words += '\t';
        words += item.Name;
        for (const int value : {item.Rect.X, item.Rect.Y, item.Rect.Width, item.Rect.Height})
            words += '\t' + std::to_string(value);
        words += '\n';
    }
    const std::string notice = Words::Notice(Words::Came(Said, now));
    const TSize size = Form->page()->Size();
    PageWords(words.data(), int(words.size()), size.Width, size.Height, notice.data(), int(notice.size()));
    Said = std::move(now);
}

void TWebFront::Arm()
{
    PageArm(Due - emscripten_get_now(), Slack);
}

void RunWebProgram(std::unique_ptr<TRandomSource> random)
{
    static TWebFront front(std::move(random));
    Front = &front;
    PageTakeArt();
}

// What the page calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE void orvenna_start(int zoom, std::uint8_t *bytes, int size)
{
    Front->Start(zoom, Taken(bytes, size));
}

EMSCRIPTEN_KEEPALIVE void orvenna_zoom(int zoom, std::uint8_t *bytes, int size)
{
    Front->Zoom(zoom, Taken(bytes, size));
}

EMSCRIPTEN_KEEPALIVE void orvenna_press()
{
    Front->Press();
}

EMSCRIPTEN_KEEPALIVE void orvenna_tick()
{
    Front->Tick();
}

EMSCRIPTEN_KEEPALIVE void orvenna_paint()
{
    Front->PaintAll();
}

} // extern "C"
