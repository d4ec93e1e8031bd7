#include "platform/window/display_check.h"

#include <SDL.h>

#include <string_view>

namespace window {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool named(std::string_view list, std::string_view name)
{
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        if (sameName(list.substr(0, comma), name)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool set(const char* variable) { return variable && *variable; }

}  // namespace

bool invisibleDriverRefused(const char* chosen, const char* requested)
{
    if (!chosen) return false;
    // "evdev" is the dummy driver with keyboard input from /dev/input.
    bool invisible = sameName(chosen, "offscreen") || sameName(chosen, "dummy") || sameName(chosen, "evdev");
    return invisible && !(requested && named(requested, chosen));
}

std::string noWindowLine(const char* display, const char* waylandDisplay, const char* detail)
{
    std::string line = "spritedemo: cannot open a window: ";
    if (set(display)) {
        line += "the X display \"";
        line += display;
        line += "\" cannot be opened";
    } else if (set(waylandDisplay)) {
        line += "the Wayland display \"";
        line += waylandDisplay;
        line += "\" cannot be opened";
    } else {
        line += "no X display (DISPLAY is not set)";
    }
    if (set(detail)) {
        line += " (";
        for (const char* c = detail; *c; ++c) line += (*c == '\n' || *c == '\r') ? ' ' : *c;
        line += ")";
    }
    line += "; run it in a desktop session or under xvfb-run";
    return line;
}

}  // namespace window
