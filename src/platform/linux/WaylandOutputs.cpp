// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the Wayland compositor for its outputs' modes on a queue of our own,
// beside Qt's connection, so that a window's fractional scale is known
// before the window is shown.
#include "platform/linux/WaylandOutputs.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

// Qt tells its Wayland connection to a program only from 6.5 on, the first
// release that draws at a fractional scale at all.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && defined(ORVENNA_WAYLAND_CLIENT)
#if QT_CONFIG(wayland)
#define ORVENNA_READS_WAYLAND_OUTPUTS 1
#endif
#endif

#ifdef ORVENNA_READS_WAYLAND_OUTPUTS

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <string>

namespace {

struct TOutput
{
    wl_output *Proxy = nullptr;
    unsigned Version = 0;
    std::string Name; // from version 4 on
    QPoint Position; // in the compositor's logical space
    QSize Mode; // the current mode, device pixels
    int WholeScale = 1; // what the output announces: the scale rounded up
};

struct TRead
{
    std::list<TOutput> Outputs; // a list: each is a listener's data, never moved
    bool Fractional = false; // the compositor offers wp_fractional_scale_v1
};

void Geometry(void *data, wl_output *, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char *, const char *,
              int32_t)
{
    static_cast<TOutput *>(data)->Position = QPoint(x, y);
}

void Mode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<TOutput *>(data)->Mode = QSize(width, height);
}

void Done(void *, wl_output *)
{
}

void Scale(void *data, wl_output *, int32_t factor)
{
    static_cast<TOutput *>(data)->WholeScale = factor;
}

void Name(void *data, wl_output *, const char *name)
{
    static_cast<TOutput *>(data)->Name = name;
}

void Description(void *, wl_output *, const char *)
{
}

const wl_output_listener OutputListener = {Geometry, Mode, Done, Scale, Name, Description};

void Global(void *data, wl_registry *registry, uint32_t id, const char *interface, uint32_t version)
{
    auto &read = *static_cast<TRead *>(data);
    if (std::strcmp(interface, "wp_fractional_scale_manager_v1") == 0) {
        read.Fractional = true;
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        TOutput &output = read.Outputs.emplace_back();
        output.Version = std::min(version, 4u);
        output.Proxy = static_cast<wl_output *>(wl_registry_bind(registry, id, &wl_output_interface, output.Version));
        wl_output_add_listener(output.Proxy, &OutputListener, &output);
    }
}

void GlobalRemove(void *, wl_registry *, uint32_t)
{
}

const wl_registry_listener RegistryListener = {Global, GlobalRemove};

// The compositor's outputs as they are now: two round trips on a queue of
// our own (the globals, then what each output says when bound), which Qt's
// own reading of the connection neither sees nor disturbs.
void ReadOutputs(wl_display *display, TRead &read)
{
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
    wl_registry *registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &RegistryListener, &read);
    if (wl_display_roundtrip_queue(display, queue) >= 0)
        wl_display_roundtrip_queue(display, queue);
    for (TOutput &output : read.Outputs) {
        if (output.Version >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output.Proxy);
        else
            wl_output_destroy(output.Proxy);
        output.Proxy = nullptr;
    }
    wl_registry_destroy(registry);
    wl_event_queue_destroy(queue);
}

const TOutput *OutputOf(const TRead &read, const QScreen &screen)
{
    if (read.Outputs.size() == 1)
        return &read.Outputs.front();
    const std::string name = screen.name().toStdString();
    for (const TOutput &output : read.Outputs)
        if (!output.Name.empty() && output.Name == name)
            return &output;
    for (const TOutput &output : read.Outputs)
        if (output.Position == screen.geometry().topLeft())
            return &output;
    return nullptr;
}

} // namespace

qreal WaylandFractionalScale(const QScreen &screen)
{
    const auto *wayland = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>() : nullptr;
    if (!wayland || !wayland->display())
        return 0;
    TRead read;
    ReadOutputs(wayland->display(), read);
    const TOutput *output = OutputOf(read, screen);
    const QSize logical = screen.geometry().size();
    if (!read.Fractional || !output || output->Mode.isEmpty() || logical.isEmpty())
        return 0;
    // The longer sides, so that a turned output compares like with like.
    constexpr int Units = 120; // Wayland's fractional scales are 120ths
    const qreal ratio = qreal(std::max(output->Mode.width(), output->Mode.height()))
        / std::max(logical.width(), logical.height());
    const qreal scale = std::round(ratio * Units) / Units;
    // The announced whole scale is the fractional one rounded up; a mode
    // that says otherwise (a compositor that tells a logical size of
    // another kind) is not trusted.
    if (!(scale > output->WholeScale - 1) || scale > output->WholeScale)
        return 0;
    return scale;
}

#else

qreal WaylandFractionalScale(const QScreen &)
{
    return 0;
}

#endif
