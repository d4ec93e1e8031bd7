/*
 * Turns the remembered window into the text of a small settings file and back, and does the
 * reading and writing on disk. One table, settings, drives both directions, so a key is
 * recognised, range-checked and written from the same row. Reading is all or nothing: the first
 * bad line gives up the whole file, and the reason travels back through why into one problem line.
 * Writing follows symbolic links first, so that a link stays and the file it names is replaced.
 */
#include "platform/window/window_file.h"

#include "platform/picture_file/output_file.h"
#include "platform/problem_line.h"
#include "platform/window/small_file.h"

#include <charconv>
#include <system_error>

namespace window {

namespace {

// The carriage return is dropped only at the end, so a file with CRLF line ends parses like one
// with LF.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The whole text must be used up, so 12px, +5 and an empty value are refused. from_chars stores
// the number before its range is tested, so *value may be out of range after false;
// parseWindowFile then gives up the whole place.
bool number(std::string_view text, int low, int high, int* value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size() && *value >= low && *value <= high;
}

// The settings of [window], in the order they are written. Each is a number
// from least to most, or a flag written as yes or no.
struct Setting {
    enum class Need { always, withThePlace, optional, writtenWhenSet };
    std::string_view key;
    // Exactly one of number and flag is set in each row; readValue and windowFileText test number
    // and take flag when it is null.
    int WindowPlace::*number;
    bool WindowPlace::*flag;
    int least;
    int most;
    // withThePlace: x and y, both or neither, and written only when placed;
    // writtenWhenSet: a flag left out of the file while it is no.
    Need need;
};
using Need = Setting::Need;
constexpr Setting settings[] = {
    {"width", &WindowPlace::width, nullptr, 1, 16384, Need::always},
    {"height", &WindowPlace::height, nullptr, 1, 16384, Need::always},
    {"x", &WindowPlace::x, nullptr, -32768, 32767, Need::withThePlace},
    {"y", &WindowPlace::y, nullptr, -32768, 32767, Need::withThePlace},
    {"fullscreen", nullptr, &WindowPlace::fullScreen, 0, 1, Need::optional},
    {"screenshot43", nullptr, &WindowPlace::screenshot43, 0, 1, Need::writtenWhenSet},
};
constexpr std::size_t settingCount = std::size(settings);

// Keys match exactly, case included. The pointer returned lies within settings, which lets
// parseWindowFile get the row's index by subtraction.
const Setting* settingOf(std::string_view key)
{
    for (const Setting& setting : settings) {
        if (setting.key == key) return &setting;
    }
    return nullptr;
}

bool readValue(const Setting& setting, std::string_view value, WindowPlace* place)
{
    if (setting.number) return number(value, setting.least, setting.most, &(place->*setting.number));
    // Anything but yes stores no here; the return value tells a real no from a bad value such as
    // Yes or 1.
    place->*setting.flag = value == "yes";
    return value == "yes" || value == "no";
}

}  // namespace

std::optional<WindowPlace> parseWindowFile(std::string_view text, std::string* why)
{
    WindowPlace place;
    bool inSection = false;
    bool seen[settingCount] = {};
    int lineNumber = 0;
    auto failAt = [&](const char* what) -> std::optional<WindowPlace> {
        *why = what;
        return std::nullopt;
    };
    auto fail = [&](const char* what) -> std::optional<WindowPlace> {
        // The joined string lives until failAt has returned, by when why holds its own copy.
        return failAt(("line " + std::to_string(lineNumber) + " " + what).c_str());
    };
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline gives npos, and the rest is then removed whole; npos + 1
        // would wrap to 0 and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line == "[window]") {
            if (inSection) return fail("repeats [window]");
            inSection = true;
            continue;
        }
        std::size_t equals = line.find('=');
        // A setting above [window], a line with no equals sign and an unknown key all come out
        // null, and so does the heading of another section.
        const Setting* setting = inSection && equals != std::string_view::npos
                                     ? settingOf(trimmed(line.substr(0, equals)))
                                     : nullptr;
        if (!setting) return fail("is not a setting of [window]");
        // A number may be given once; full screen may be given again, the last counting.
        bool* given = &seen[setting - settings];
        if (setting->number && *given) return fail("repeats a setting");
        *given = true;
        if (!readValue(*setting, trimmed(line.substr(equals + 1)), &place)) return fail("has a value out of its range");
    }
    if (!inSection) return failAt("it has no [window]");
    std::size_t placeGiven = 0, placeSettings = 0;
    for (std::size_t i = 0; i < settingCount; ++i) {
        if (settings[i].need == Need::always && !seen[i]) return failAt("it lacks the width or the height");
        if (settings[i].need == Need::withThePlace) {
            ++placeSettings;
            placeGiven += seen[i] ? 1 : 0;
        }
    }
    // x alone gives 1 of 2 and is refused; both give 2, and neither gives 0, which leaves placed
    // false.
    if (placeGiven != 0 && placeGiven != placeSettings) return failAt("it has only one of x and y");
    place.placed = placeGiven != 0;
    return place;
}

std::string windowFileText(const WindowPlace& place)
{
    std::string text = "# spritedemo's window as it was when the program last ended.\n[window]\n";
    for (const Setting& setting : settings) {
        if (setting.need == Need::withThePlace && !place.placed) continue;
        if (setting.need == Need::writtenWhenSet && !(place.*setting.flag)) continue;
        std::string value = setting.number ? std::to_string(place.*setting.number) : place.*setting.flag ? "yes" : "no";
        text.append(setting.key).append(" = ").append(value).append("\n");
    }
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
    // Clearing mayReplace makes openingPlace drop the path, so savePlace writes nothing over a
    // device or folder.
    case SmallFile::Status::notRegular:
        *mayReplace = false;
        platform::writeProblemLine(path.string() + " is not read: " + why + "; the window is not remembered");
        return std::nullopt;
    case SmallFile::Status::unreadable:
        platform::writeProblemLine(path.string() + " cannot be read (" + why + "); it will be replaced");
        return std::nullopt;
    // place stays empty, so the message below gives the reason that came from readSmallFile.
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
        // A relative target counts from the link's own folder: /a/w.ini linking to b/w.ini gives
        // /a/b/w.ini.
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

void writeWindowFile(const std::filesystem::path& path, const WindowPlace& place)
{
    // Our own folder, made where it is missing; never a folder that a link
    // names, which is the user's to make.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path file = linkedFile(path);
    // symlink_status does not follow links, so one that linkedFile could not resolve is refused
    // here. A missing file passes, to be made below.
    std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        platform::writeProblemLine("the window is not remembered: " + file.string() + " is not a regular file");
        return;
    }
    std::string text = windowFileText(place);
    try {
        picture_file::writeWholeFile(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    } catch (const picture_file::OutputError& failure) {
        platform::writeProblemLine(std::string("the window is not remembered: ") + failure.what());
    }
}

}  // namespace window
