/*
 * Decides whether SDL's choice of an invisible video driver is to be refused, and words the
 * one-line messages for a window that cannot be opened. The environment's values and SDL's texts
 * come in as arguments, and a null or empty one counts as not set. Driver lists are
 * comma-separated names, compared without regard to case.
 */
#include "platform/window/display_check.h"

#include "platform/problem_line.h"

#include <SDL.h>

#include <string_view>

namespace window {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first, so x1 does not match x11, and the length bounds the comparison
    // because a string_view need not end in a null.
    return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool set(const char* variable) { return variable && *variable; }

// SDL's reason, its lines run together on one, printable.
void appendOneLine(std::string* line, const char* text)
{
    std::string joined;
    for (const char* c = text; *c; ++c) joined += (*c == '\n' || *c == '\r') ? ' ' : *c;
    *line += platform::printableText(joined);
}

void appendDisplay(std::string* line, const char* kind, const char* variable, const char* value)
{
    if (set(value)) {
        *line += "the ";
        *line += kind;
        *line += " display \"";
        *line += platform::printableText(value);
        *line += "\" cannot be opened";
    } else {
        *line += "no ";
        *line += kind;
        *line += " display (";
        *line += variable;
        *line += " is not set)";
    }
}

// Whether any name in `requested` is one of `available`.
bool anyAvailable(std::string_view requested, std::string_view available)
{
    while (!requested.empty()) {
        std::size_t comma = requested.find(',');
        std::string_view name = requested.substr(0, comma);
        // An empty name, as in x11,,wayland, is passed over; it could otherwise match an empty
        // entry of the other list.
        if (!name.empty() && named(available, name)) return true;
        if (comma == std::string_view::npos) break;
        requested.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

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

bool invisibleDriverRefused(const char* chosen, const char* requested)
{
    if (!chosen) return false;
    // "evdev" is the dummy driver with keyboard input from /dev/input.
    bool invisible = sameName(chosen, "offscreen") || sameName(chosen, "dummy") || sameName(chosen, "evdev");
    // An invisible driver is accepted only when the request names it: dummy chosen with no request
    // is refused, with x11,dummy requested it is not.
    return invisible && !(requested && named(requested, chosen));
}

std::string noWindowLine(const char* display, const char* waylandDisplay, const char* detail)
{
    std::string line = platform::problemLine("cannot open a window: ");
    // X is the one named when DISPLAY is set or neither variable is; Wayland only when its
    // variable alone is set.
    if (set(display) || !set(waylandDisplay)) {
        appendDisplay(&line, "X", "DISPLAY", display);
    } else {
        appendDisplay(&line, "Wayland", "WAYLAND_DISPLAY", waylandDisplay);
    }
    if (set(detail)) {
        line += " (";
        appendOneLine(&line, detail);
        line += ")";
    }
    line += "; run it in a desktop session or under xvfb-run";
    return line;
}

std::string unusableDriverLine(const DriverRequest& request)
{
    std::string_view requested = set(request.requested) ? request.requested : "";
    std::string line = platform::problemLine("cannot open a window: SDL_VIDEODRIVER=\"");
    line += platform::printableText(request.requested ? request.requested : "");
    line += "\" names no video driver that can be used: ";
    // Three cases, in this order: no requested name is in SDL's list; x11 or wayland was
    // requested, so the display is named; for other drivers SDL's own reason is given.
    if (!anyAvailable(requested, set(request.available) ? request.available : "")) {
        line += "SDL has no driver of that name (it has ";
        std::string_view available = set(request.available) ? request.available : "none";
        // A list of x11,wayland is shown as x11, wayland.
        for (char c : available) line += c == ',' ? std::string_view(", ") : std::string_view(&c, 1);
        line += ")";
    } else if (named(requested, "x11") || named(requested, "wayland")) {
        if (named(requested, "x11")) appendDisplay(&line, "X", "DISPLAY", request.display);
        if (named(requested, "x11") && named(requested, "wayland")) line += ", and ";
        if (named(requested, "wayland")) appendDisplay(&line, "Wayland", "WAYLAND_DISPLAY", request.waylandDisplay);
    } else {
        appendOneLine(&line, set(request.detail) ? request.detail : "SDL cannot start it");
    }
    line += "; unset SDL_VIDEODRIVER to let SDL choose one";
    return line;
}

namespace {

// SDL's Wayland driver says this whenever it is tried without a session's
// runtime folder; it tells something only to a user of a Wayland display.
constexpr std::string_view runtimeFolderNote = "XDG_RUNTIME_DIR is invalid or not set";

bool unrelatedNote(std::string_view driverLine, const char* waylandDisplay)
{
    bool wayland = waylandDisplay && *waylandDisplay;
    return !wayland && driverLine.find(runtimeFolderNote) != std::string_view::npos;
}

}  // namespace

std::string withDriversOutput(std::string line, std::string_view written, const char* waylandDisplay)
{
    std::string said;
    std::string current;
    // Blank lines add nothing, so the pair \r\n, which ends a line twice, leaves no gap: "a
    // \r\n\nb" comes out as "a; b".
    auto endLine = [&] {
        while (!current.empty() && current.back() == ' ') current.pop_back();
        if (!current.empty() && !unrelatedNote(current, waylandDisplay)) {
            if (!said.empty()) said += "; ";
            said += current;
        }
        current.clear();
    };
    for (char c : written) {
        if (c == '\n' || c == '\r') {
            endLine();
        } else if (static_cast<unsigned char>(c) >= ' ') {
            // Control characters, tabs included, are left out. The cast keeps bytes from 0x80 up,
            // the parts of UTF-8 letters, which a signed char would put below the space.
            current += c;
        }
    }
    // The last line may come without a line end.
    endLine();
    // With nothing left to quote, the line goes back unchanged.
    if (said.empty()) return line;
    return line + " (the video drivers wrote: " + platform::printableText(said) + ")";
}

}  // namespace window
