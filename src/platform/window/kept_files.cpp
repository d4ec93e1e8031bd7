/*
 * Names and writes the files a session leaves in the pictures folder. A screenshot is encoded to
 * PNG in memory and a recording's script is copied to bytes; both then go through keep(), which
 * finds the folder, takes the local time once and tries names until one is free. A failed encoding
 * or an OutputError comes back as text in Kept.
 */
#include "platform/window/kept_files.h"

#include "platform/window/user_folders.h"

#include "platform/picture_file/image.h"
#include "platform/picture_file/output_file.h"
#include "platform/picture_file/png.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace window {

namespace {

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

bool taken(const std::filesystem::path& path)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as taken. So does a path
    // whose status cannot be read, as its type is then not not_found.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// The first free name of this second: with a number from 000 for a
// screenshot, without one first for a recording.
Kept keep(const char* extension, bool numbered, const std::vector<std::uint8_t>& bytes)
{
    std::optional<std::filesystem::path> folder = picturesFolder();
    if (!folder) return {{}, "no pictures folder and no home folder (HOME is not set)"};
    std::tm now = localNow();
    // A recording starts at -1, the name without a number, and goes on with -000 when that is
    // taken. Both kinds stop after -999.
    for (int sequence = numbered ? 0 : -1; sequence < 1000; ++sequence) {
        std::filesystem::path path = *folder / keptName(now, sequence, extension);
        if (taken(path)) continue;
        try {
            picture_file::writeWholeFile(path, bytes.data(), bytes.size());
            return {path, {}};
        } catch (const picture_file::OutputError& failure) {
            // A failed write ends the search with the path still set, so success shows in an empty
            // failure, not in the path.
            return {path, failure.what()};
        }
    }
    return {{}, "1000 files of this second already in " + folder->string()};
}

}  // namespace

std::string keptName(const std::tm& localTime, int sequence, const char* extension)
{
    char name[64];
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 202401.
    std::snprintf(name, sizeof name, "spritedemo-%04d%02d%02d-%02d%02d%02d", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    std::string text = name;
    if (sequence >= 0) {
        std::snprintf(name, sizeof name, "-%03d", sequence);
        text += name;
    }
    return text + extension;
}

Kept keepScreenshot(const std::uint8_t* pixels, const platform::Palette& registers)
{
    std::vector<std::uint8_t> file;
    try {
        file = picture_file::encodePng(picture_file::scaledFrame(pixels, registers, 1));
    } catch (const std::exception& failure) {
        return {{}, failure.what()};
    }
    return keep(".png", true, file);
}

Kept keepRecording(const std::string& script)
{
    return keep(".keys", false, std::vector<std::uint8_t>(script.begin(), script.end()));
}

}  // namespace window
