/*
 * Keeps the window's place as a short text of "key = value" lines under [window]. Reading is
 * strict: one bad line rejects the whole file, so a place is never half taken from it. Problems
 * with reading or writing go to standard error, and the caller gets no place or carries on. The
 * writer leaves out x and y when the window has no known position, which the parser accepts.
 */
#include "platform/window/window_file.h"

#include "output_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace window {

namespace {

// The carriage return is dropped at the end so that files with CRLF line ends parse. The result is
// a view into the caller's text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The whole text has to be the number: "12px" fails because parsing stops before the end, and "+5"
// because from_chars takes no plus sign. An out-of-range number is still stored in `value`, so the
// caller must discard it on false.
bool number(std::string_view text, int low, int high, int* value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size() && *value >= low && *value <= high;
}

}  // namespace

std::optional<WindowPlace> parseWindowFile(std::string_view text, std::string* why)
{
    WindowPlace place;
    bool inSection = false, sawWidth = false, sawHeight = false, sawX = false, sawY = false;
    int lineNumber = 0;
    auto failAt = [&](const char* what) -> std::optional<WindowPlace> {
        *why = what;
        return std::nullopt;
    };
    auto fail = [&](const char* what) -> std::optional<WindowPlace> {
        return failAt(("line " + std::to_string(lineNumber) + " " + what).c_str());
    };
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack its newline; then everything left is consumed and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line == "[window]") {
            if (inSection) return fail("repeats [window]");
            inSection = true;
            continue;
        }
        std::size_t equals = line.find('=');
        // This also refuses a setting placed before [window], and the heading of any other
        // section.
        if (!inSection || equals == std::string_view::npos) return fail("is not a setting of [window]");
        std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        // Points at the flag of a setting that may appear once; null for other keys, which are
        // judged further down.
        bool* seen = key == "width" ? &sawWidth : key == "height" ? &sawHeight : key == "x" ? &sawX : key == "y" ? &sawY : nullptr;
        if (seen && *seen) return fail("repeats a setting");
        if (seen) *seen = true;
        bool good = false;
        if (key == "width") {
            good = number(value, 1, 16384, &place.width);
        } else if (key == "height") {
            good = number(value, 1, 16384, &place.height);
        } else if (key == "x") {
            good = number(value, -32768, 32767, &place.x);
        } else if (key == "y") {
            good = number(value, -32768, 32767, &place.y);
        } else if (key == "fullscreen") {
            good = value == "yes" || value == "no";
            place.fullScreen = value == "yes";
        } else {
            return fail("is not a setting of [window]");
        }
        if (!good) return fail("has a value out of its range");
    }
    if (!inSection) return failAt("it has no [window]");
    if (!sawWidth || !sawHeight) return failAt("it lacks the width or the height");
    // Both or neither, so after this either flag tells whether the position is known.
    if (sawX != sawY) return failAt("it has only one of x and y");
    place.placed = sawX;
    return place;
}

std::string windowFileText(const WindowPlace& place)
{
    std::string text = "# spritedemo's window as it was when the program last ended.\n[window]\n";
    text += "width = " + std::to_string(place.width) + "\n";
    text += "height = " + std::to_string(place.height) + "\n";
    // Without these lines the text reads back with `placed` false.
    if (place.placed) {
        text += "x = " + std::to_string(place.x) + "\n";
        text += "y = " + std::to_string(place.y) + "\n";
    }
    text += place.fullScreen ? "fullscreen = yes\n" : "fullscreen = no\n";
    return text;
}

std::optional<WindowPlace> readWindowFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (errno != ENOENT && errno != ENOTDIR) {  // not there: a first start
            std::fprintf(stderr, "spritedemo: %s cannot be read (%s); it will be replaced\n", path.string().c_str(),
                         std::strerror(errno));
        }
        return std::nullopt;
    }
    // A file of ours is a few lines; a larger one is not ours.
    std::string text(4097, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    std::string why;
    std::optional<WindowPlace> place = text.size() > 4096 ? std::nullopt : parseWindowFile(text, &why);
    // A file that is too long is not parsed, so the reason is set here.
    if (text.size() > 4096) why = "is too long";
    if (!place) std::fprintf(stderr, "spritedemo: %s is ignored: %s; it will be replaced\n", path.string().c_str(), why.c_str());
    return place;
}

void writeWindowFile(const std::filesystem::path& path, const WindowPlace& place)
{
    std::error_code made;
    // The error code keeps this from throwing; it is not examined, and the write is attempted
    // either way.
    std::filesystem::create_directories(path.parent_path(), made);
    std::string text = windowFileText(place);
    try {
        capture::writeWholeFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    } catch (const capture::OutputError& failure) {
        // Losing the place is not worth ending the program for, so an output error is reported and
        // goes no further.
        std::fprintf(stderr, "spritedemo: the window is not remembered: %s\n", failure.what());
    }
}

}  // namespace window
