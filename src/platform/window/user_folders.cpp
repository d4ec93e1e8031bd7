#include "platform/window/user_folders.h"

#include "platform/picture_file/output_file.h"
#include "platform/problem_line.h"
#include "platform/utf8_path.h"
#include "platform/window/small_file.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace window {

namespace {

std::optional<std::filesystem::path> absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path = platform::pathFromUtf8(value);
    if (!path.is_absolute()) return std::nullopt;  // the XDG rule: relative values are ignored
    return path;
}

bool isFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

#ifdef _WIN32
std::optional<std::filesystem::path> homeFolder() { return absoluteVariable("USERPROFILE"); }

// The Pictures folder as Windows and Explorer know it, wherever the user or
// OneDrive's backup has moved it; nothing when it is not there.
std::optional<std::filesystem::path> knownPicturesFolder()
{
    PWSTR name = nullptr;
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &name)) && name) folder = name;
    CoTaskMemFree(name);
    return folder;
}

constexpr const char* noPicturesFolder = "Windows names no Pictures folder, and USERPROFILE is not set";
#else
std::optional<std::filesystem::path> homeFolder() { return absoluteVariable("HOME"); }

std::optional<std::filesystem::path> configHome()
{
    if (auto config = absoluteVariable("XDG_CONFIG_HOME")) return config;
    if (auto home = homeFolder()) return *home / ".config";
    return std::nullopt;
}

// Said once for each thing wrong, however often a picture is kept.
void sayOnce(const std::string& text)
{
    static std::string said;
    if (text == said) return;
    said = text;
    platform::writeProblemLine(text);
}

constexpr const char* noPicturesFolder = "no pictures folder and no home folder (HOME is not set)";
#endif

std::tm localNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

#ifndef _WIN32
// XDG_PICTURES_DIR from the text of a user-dirs.dirs file, as xdg-user-dir
// reads it: "$HOME/..." or an absolute path, in double quotes. Nothing when
// the file does not set it (or sets it to the home folder itself, which
// means "none" there) or sets it to something else.
std::optional<std::filesystem::path> picturesFolderIn(std::string_view userDirs, const std::filesystem::path& home)
{
    std::optional<std::filesystem::path> found;
    std::istringstream lines{std::string(userDirs)};
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The last setting counts, as when the shell reads the file.
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME/", 0) == 0) {
            found = home / value.substr(6);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        } else {
            found.reset();
        }
    }
    if (found && (*found == home || *found == home / "")) return std::nullopt;
    return found;
}
#endif

}  // namespace

std::optional<std::filesystem::path> picturesFolder()
{
    auto home = homeFolder();
#ifdef _WIN32
    if (auto known = knownPicturesFolder(); known && isFolder(*known)) return known;
    return home;
#else
    std::optional<std::filesystem::path> pictures = absoluteVariable("XDG_PICTURES_DIR");
    std::string unread;
    if (auto config = configHome(); config && home) {
        std::filesystem::path dirs = *config / "user-dirs.dirs";
        SmallFile file = readSmallFile(dirs, userDirsLimit);
        if (file.status == SmallFile::Status::read) {
            if (auto set = picturesFolderIn(file.text, *home)) pictures = set;
        } else if (file.status != SmallFile::Status::missing) {
            unread = dirs.string() + " is not read: " + file.why;
        }
    }
    std::optional<std::filesystem::path> folder = pictures && isFolder(*pictures) ? pictures : home;
    // Read only with a home folder, so there is a folder to name.
    if (!unread.empty()) sayOnce(unread + "; pictures go into " + folder->string());
    return folder;
#endif
}

std::optional<std::filesystem::path> settingsFolder(std::string* why)
{
#ifdef _WIN32
    auto config = absoluteVariable("APPDATA");
    const char* missing = "APPDATA is not set";
#else
    auto config = configHome();
    const char* missing = "neither HOME nor XDG_CONFIG_HOME is set to an absolute path";
#endif
    if (!config) {
        if (why) *why = missing;
        return std::nullopt;
    }
    return *config / "spritedemo";
}

std::string timedFileName(const std::tm& localTime, int sequence, const char* extension)
{
    char name[64];
    std::snprintf(name, sizeof name, "spritedemo-%04d%02d%02d-%02d%02d%02d", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    std::string text = name;
    if (sequence >= 0) {
        std::snprintf(name, sizeof name, "-%03d", sequence);
        text += name;
    }
    return text + extension;
}

WrittenFile writeNewPicturesFile(const char* extension, bool numbered, const std::vector<std::uint8_t>& bytes)
{
    std::optional<std::filesystem::path> folder = picturesFolder();
    if (!folder) return {{}, noPicturesFolder};
    std::tm now = localNow();
    const int first = numbered ? 0 : -1;
    picture_file::OutputFile file;
    try {
        picture_file::openNewOutput(&file, *folder, timedFileName(now, first, extension));
        picture_file::writeOutput(&file, bytes.data(), bytes.size());
        // The first name free when the file appears: another program's file
        // of the same second may appear under a name at any moment.
        for (int sequence = first; sequence < 1000; ++sequence) {
            std::filesystem::path path = *folder / timedFileName(now, sequence, extension);
            if (picture_file::commitNewOutput(&file, path)) return {path, {}};
        }
    } catch (const picture_file::OutputError& failure) {
        return {file.path, failure.what()};
    }
    picture_file::discardOutput(&file);
    return {{}, "1000 files of this second already in " + folder->string()};
}

WrittenFile writeNewFileAt(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    picture_file::OutputFile file;
    try {
        picture_file::openNewOutput(&file, path.parent_path(), path.filename().string());
        picture_file::writeOutput(&file, bytes.data(), bytes.size());
        if (picture_file::commitNewOutput(&file, path)) return {path, {}};
    } catch (const picture_file::OutputError& failure) {
        return {path, failure.what()};
    }
    picture_file::discardOutput(&file);
    return {path, path.filename().string() + " is already there"};
}

}  // namespace window
