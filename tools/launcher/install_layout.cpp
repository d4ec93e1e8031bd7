#include "install_layout.h"

#include <system_error>

namespace launch {

namespace fs = std::filesystem;

// Linux names the running executable in /proc; elsewhere there is no
// installed layout to find, and the tools run where they are.
fs::path ownFolder()
{
    std::error_code failure;
    fs::path self = fs::read_symlink("/proc/self/exe", failure);
    return failure ? fs::path() : self.parent_path();
}

fs::path dataFolder(const fs::path& commandFolder) { return (commandFolder / DATA_FROM_BINDIR).lexically_normal(); }

fs::path programFile(const fs::path& commandFolder)
{
    return (commandFolder / PROGRAM_FROM_BINDIR).lexically_normal();
}

namespace {

constexpr const char* sheetName = "obj16.pcx";
constexpr const char* backgroundName = "obj16bg.pcx";

bool holdsFile(const fs::path& folder, const char* name)
{
    std::error_code failure;
    return fs::is_regular_file(folder / name, failure);
}

// The folder as the user would look for it.
std::string shown(const fs::path& folder)
{
    std::error_code failure;
    fs::path whole = fs::absolute(folder, failure).lexically_normal();
    if (failure) whole = folder;
    // "." comes out as "/where/"; the name alone reads better.
    if (!whole.has_filename() && whole.has_parent_path() && whole != whole.root_path()) whole = whole.parent_path();
    return whole.string();
}

// What a folder that holds at most one of the two pictures lacks.
std::string missingPictures(const fs::path& folder)
{
    bool sheet = holdsFile(folder, sheetName);
    bool background = holdsFile(folder, backgroundName);
    std::string where = shown(folder);
    if (sheet) return where + " holds obj16.pcx but not obj16bg.pcx, the background";
    if (background) return where + " holds obj16bg.pcx but not obj16.pcx, the sprite sheet";
    return where + " holds neither obj16.pcx nor obj16bg.pcx";
}

}  // namespace

bool holdsPictures(const fs::path& folder) { return holdsFile(folder, sheetName) && holdsFile(folder, backgroundName); }

PictureFolder choosePictureFolder(const std::optional<fs::path>& asked, const fs::path& current, const fs::path& data)
{
    if (asked) {
        std::error_code failure;
        fs::file_status status = fs::status(*asked, failure);
        if (failure) return {{}, "cannot use " + shown(*asked) + ": " + failure.message()};
        if (!fs::is_directory(status)) return {{}, shown(*asked) + " is not a folder"};
        if (!holdsPictures(*asked)) return {{}, missingPictures(*asked)};
        return {*asked, {}};
    }
    if (holdsPictures(current)) return {current, {}};
    if (holdsFile(current, sheetName) || holdsFile(current, backgroundName)) {
        return {{}, missingPictures(current) + " (the installed pictures are in " + shown(data) + ")"};
    }
    return {holdsPictures(data) ? data : current, {}};
}

}  // namespace launch
