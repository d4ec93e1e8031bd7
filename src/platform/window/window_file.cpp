#include "platform/window/window_file.h"

#include "platform/picture_file/output_file.h"
#include "platform/problem_line.h"
#include "platform/window/small_file.h"

#include <charconv>
#include <system_error>

namespace window {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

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
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line == "[window]") {
            if (inSection) return fail("repeats [window]");
            inSection = true;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos) return fail("is not a setting of [window]");
        std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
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
    if (sawX != sawY) return failAt("it has only one of x and y");
    place.placed = sawX;
    return place;
}

std::string windowFileText(const WindowPlace& place)
{
    std::string text = "# spritedemo's window as it was when the program last ended.\n[window]\n";
    text += "width = " + std::to_string(place.width) + "\n";
    text += "height = " + std::to_string(place.height) + "\n";
    if (place.placed) {
        text += "x = " + std::to_string(place.x) + "\n";
        text += "y = " + std::to_string(place.y) + "\n";
    }
    text += place.fullScreen ? "fullscreen = yes\n" : "fullscreen = no\n";
    return text;
}

std::optional<WindowPlace> readWindowFile(const std::filesystem::path& path, bool* mayReplace)
{
    *mayReplace = true;
    SmallFile file = readSmallFile(path, windowFileLimit);
    std::string why = file.why;
    std::optional<WindowPlace> place;
    switch (file.status) {
    case SmallFile::Status::missing:  // a first start
        return std::nullopt;
    case SmallFile::Status::notRegular:
        *mayReplace = false;
        platform::writeProblemLine(path.string() + " is not read: " + why + "; the window is not remembered");
        return std::nullopt;
    case SmallFile::Status::unreadable:
        platform::writeProblemLine(path.string() + " cannot be read (" + why + "); it will be replaced");
        return std::nullopt;
    case SmallFile::Status::tooLong:
        break;
    case SmallFile::Status::read:
        place = parseWindowFile(file.text, &why);
        break;
    }
    if (!place) platform::writeProblemLine(path.string() + " is ignored: " + why + "; it will be replaced");
    return place;
}

std::filesystem::path linkedFile(const std::filesystem::path& path)
{
    std::filesystem::path file = path;
    // As many links as a system follows in one path; a loop ends there.
    for (int link = 0; link < 40; ++link) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) break;
        std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

void writeWindowFile(const std::filesystem::path& path, const WindowPlace& place)
{
    std::filesystem::path file = linkedFile(path);
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        platform::writeProblemLine("the window is not remembered: " + file.string() + " is not a regular file");
        return;
    }
    std::filesystem::create_directories(file.parent_path(), error);
    std::string text = windowFileText(place);
    try {
        picture_file::writeWholeFile(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    } catch (const picture_file::OutputError& failure) {
        platform::writeProblemLine(std::string("the window is not remembered: ") + failure.what());
    }
}

}  // namespace window
