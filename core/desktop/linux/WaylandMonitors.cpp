/*
 * Takes one reading of the Wayland outputs over a short-lived connection of its own and returns
 * them as monitors in device pixels. The registry listener binds each output the compositor
 * announces, and the output listener then stores that output's events in its own state record.
 * Nothing is converted while events arrive: the raw values are turned into monitor areas only
 * after both round trips. Every bound output is given back before the connection closes, even when
 * a round trip failed.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <wayland-client.h>
#include <wx/translation.h>

#include "linux/DisplayMonitors.h"

namespace platform
{

namespace
{

// Names, the mode and the scale of one output, gathered from its events.
struct OutputState
{
    wl_output* m_output = nullptr;
    int m_x = 0, m_y = 0;
    int m_width = 0, m_height = 0; // the current mode, in device pixels, before the transform
    int m_scale = 1;
    int m_transform = WL_OUTPUT_TRANSFORM_NORMAL;
    wxString m_model;
    wxString m_name;
};

struct Registry
{
    // Held by pointer because each state's address is its listener's data and must stay put while
    // the vector grows.
    std::vector<std::unique_ptr<OutputState>> m_outputs;
};

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                const char* model, int32_t transform)
{
    auto* state = static_cast<OutputState*>(data);
    state->m_x = x;
    state->m_y = y;
    state->m_transform = transform;
    state->m_model = model ? wxString::FromUTF8(model) : wxString();
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t)
{
    auto* state = static_cast<OutputState*>(data);
    // Modes not flagged as current are ignored, so an output without a current one keeps 0x0.
    if (flags & WL_OUTPUT_MODE_CURRENT)
    {
        state->m_width = width;
        state->m_height = height;
    }
}

// Nothing to do here, as the states are read only after the round trips.
void OnDone(void*, wl_output*) {}

void OnScale(void* data, wl_output*, int32_t factor)
{
    // At least 1, since the position is multiplied by it.
    static_cast<OutputState*>(data)->m_scale = std::max(1, factor);
}

void OnName(void* data, wl_output*, const char* name)
{
    static_cast<OutputState*>(data)->m_name = name ? wxString::FromUTF8(name) : wxString();
}

void OnDescription(void*, wl_output*, const char*) {}

// In the protocol's event order. Even ignored events need a handler, because libwayland aborts on
// a null one.
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, wl_output_interface.name) != 0)
        return;
    auto* outputs = static_cast<Registry*>(data);
    auto state = std::make_unique<OutputState>();
    // Version 2 brings the scale, version 4 the connector's name ("DP-1").
    const uint32_t bound = std::min<uint32_t>(version, 4);
    state->m_output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, bound));
    if (!state->m_output)
        return;
    wl_output_add_listener(state->m_output, &kOutputListener, state.get());
    outputs->m_outputs.push_back(std::move(state));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

} // namespace

ResultOr<std::vector<Monitor>> ReadWaylandMonitors()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
    {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        return Result::Fail(wxString::Format(
            _("Cannot connect to the Wayland compositor \"%s\": the screen size is unknown."),
            name ? name : ""));
    }
    std::vector<Monitor> monitors;
    Registry outputs;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &outputs);
    // The first round trip announces the outputs, the second delivers their geometry, mode and scale.
    const bool ok = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
    for (const auto& state : outputs.m_outputs)
    {
        // An output without a current mode is left out, so the list may be empty without an error;
        // ReadMonitors then tries X11 if DISPLAY is set.
        if (ok && state->m_width > 0 && state->m_height > 0)
        {
            // The mode is in device pixels already; a turned output swaps its sides. The position
            // is in the compositor's logical space and is brought to device pixels with the scale.
            const bool turned = (state->m_transform & 1) != 0;
            // Odd transforms are the quarter turns, flipped or not. A 3840x2160 mode at (1920, 0)
            // with scale 2 and transform 1 becomes a 2160x3840 area at (3840, 0).
            Monitor monitor;
            monitor.m_name = state->m_name.empty() ? state->m_model : state->m_name;
            monitor.m_area =
                wxRect(state->m_x * state->m_scale, state->m_y * state->m_scale,
                       turned ? state->m_height : state->m_width, turned ? state->m_width : state->m_height);
            monitors.push_back(monitor);
        }
        // The release request exists only from version 3; for an older output just the client's
        // proxy is destroyed.
        if (wl_output_get_version(state->m_output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(state->m_output);
        else
            wl_output_destroy(state->m_output);
    }
    // Proxies go before the display they belong to.
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!ok)
        return Result::Fail(_("The Wayland compositor closed the connection: the screen size is unknown."));
    return monitors;
}

} // namespace platform
