/*
 * Turns the launcher's own location and the user's arguments into the paths a run needs, or into
 * one line saying why it cannot go ahead. The folder of the executable comes first, and the data
 * folder and the program are derived from it by path arithmetic. Two choosers then settle the
 * pictures: one picks a whole folder, the other picks file by file when a picture is named alone.
 * Both look at the disk without changing it, and report failure through the problem field of their
 * result rather than by throwing file errors.
 */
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

// Normalising works on the text alone, so a ".." step is folded away without the disk being
// consulted.
fs::path dataFolder(const fs::path& commandFolder) { return (commandFolder / DATA_FROM_BINDIR).lexically_normal(); }

fs::path programFile(const fs::path& commandFolder)
{
    return (commandFolder / PROGRAM_FROM_BINDIR).lexically_normal();
}

namespace {

bool holdsFile(const fs::path& folder, const char* name)
{
    std::error_code failure;
    // The error_code overload yields false on failure, so a missing or unreadable entry counts as
    // not held. Symbolic links are followed: a link to a regular file passes.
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
    // Relies on the callers having ruled out a folder with both pictures; with both present this
    // branch would still report the background as lacking.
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
        // A name that does not exist ends here too, with the system's own message.
        if (failure) return {{}, "cannot use " + shown(*asked) + ": " + failure.message()};
        // Tested ahead of the general folder check so that someone who passes a picture as FOLDER
        // is pointed to the options for it.
        if (fs::is_regular_file(status)) {
            return {{}, shown(*asked) + " is not a folder (--sprites FILE or --background FILE shows a picture of "
                                        "one's own)"};
        }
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

namespace {

// A picture named alone, as a path that means it from any folder; empty with
// `problem` set when it is no file.
fs::path namedPicture(const fs::path& named, std::string* problem)
{
    std::error_code failure;
    fs::file_status status = fs::status(named, failure);
    if (failure) {
        *problem = "cannot use " + shown(named) + ": " + failure.message();
        return {};
    }
    if (!fs::is_regular_file(status)) {
        *problem = shown(named) + (fs::is_directory(status) ? " is a folder, not a picture" : " is not a file");
        return {};
    }
    // makeLinkFolder uses this path as a symbolic link's target, and a relative target would be
    // resolved from the link's folder instead of the current one.
    fs::path whole = fs::absolute(named, failure);
    return failure ? named : whole.lexically_normal();
}

}  // namespace

PictureFiles choosePictureFiles(const std::optional<fs::path>& asked, const std::optional<fs::path>& sheet,
                                const std::optional<fs::path>& background, const fs::path& current, const fs::path& data)
{
    PictureFiles files;
    std::string problem;
    if (sheet) files.sheet = namedPicture(*sheet, &problem);
    // Skipped once the sheet has failed, so the first problem is the one reported.
    if (problem.empty() && background) files.background = namedPicture(*background, &problem);
    if (!problem.empty()) return {{}, {}, problem};

    // Needs at least one picture named: with only --sprites this points at the background, with
    // only --background at the sheet. With neither, just the sheet would be looked for.
    fs::path* missing = sheet ? &files.background : &files.sheet;
    const char* name = sheet ? backgroundName : sheetName;
    if (sheet && background) return files;
    std::error_code failure;
    if (asked) {
        fs::file_status status = fs::status(*asked, failure);
        if (failure) return {{}, {}, "cannot use " + shown(*asked) + ": " + failure.message()};
        if (!fs::is_directory(status)) return {{}, {}, shown(*asked) + " is not a folder"};
        // Only the picture not named has to be here, unlike in choosePictureFolder, which wants
        // both.
        if (!holdsFile(*asked, name)) {
            return {{}, {}, shown(*asked) + " holds no " + name + (sheet ? ", the background" : ", the sprite sheet")};
        }
        *missing = fs::absolute(*asked / name, failure).lexically_normal();
        return files;
    }
    // The order gives the current folder precedence, and the break keeps the installed picture
    // from replacing a find there.
    for (const fs::path& folder : {current, data}) {
        if (holdsFile(folder, name)) {
            *missing = fs::absolute(folder / name, failure).lexically_normal();
            break;
        }
    }
    return files;
}

}  // namespace launch
