// spritedemo-pictures: the demo's two pictures, obj16bg.pcx and obj16.pcx,
// made from PNG and JPEG pictures of a player's own.
#include "options.h"
#include "player_pictures.h"
#include "read_picture.h"

#include "pcx_encode.h"
#include "platform/picture_file/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

// Put before each line that `problem` prints, so the messages can be told apart from those of
// other programs in a script.
const char* const programName = "spritedemo-pictures";

std::string shown(const std::filesystem::path& path)
{
    // In C++20 `u8string` gives `char8_t`, which `std::string` does not accept directly, so the
    // UTF-8 bytes are copied over one by one.
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// "\"NAME\" TEXT", built by appending: GCC 12 takes a literal added before
// a string for an overlapping copy.
std::string aboutFile(const std::filesystem::path& path, const std::string& text)
{
    std::string line = "\"";
    line += shown(path);
    line += "\" ";
    line += text;
    return line;
}

// Writes to stderr only, which leaves stdout to the help and the closing summary. It serves for
// warnings too: it does not end the program, the caller decides that.
void problem(const std::string& text) { std::fprintf(stderr, "%s: %s\n", programName, text.c_str()); }

// Status 2 marks a wrong command line; failures in the work itself end with 1.
int usageError(const std::string& error)
{
    problem(error);
    std::fprintf(stderr, "%s", own_pictures::usageText);
    return 2;
}

// The picture at path, or nothing when it cannot be read (said on stderr).
std::optional<own_pictures::RgbaPicture> pictureAt(const std::filesystem::path& path)
{
    own_pictures::ReadPicture read = own_pictures::readPicture(path);
    if (!read.problem.empty()) {
        problem(aboutFile(path, read.problem));
        return std::nullopt;
    }
    // A warning is only passed on: the picture is still used.
    if (!read.warning.empty()) problem(aboutFile(path, read.warning));
    return std::move(read.picture);
}

// Both files, or neither: each written beside its name, then both renamed.
bool writePictures(const std::filesystem::path& folder, const own_pictures::MadePictures& made)
{
    // Both pictures are encoded in memory before a file is opened. The order must match `names`,
    // as the loop pairs the two by index.
    const std::vector<std::uint8_t> files[2] = {pcx::encode(made.background, made.palette),
                                                pcx::encode(made.sheet, made.palette)};
    picture_file::OutputFile outputs[2];
    const char* names[2] = {"obj16bg.pcx", "obj16.pcx"};
    try {
        for (int i = 0; i < 2; ++i) {
            picture_file::openOutput(&outputs[i], folder / names[i]);
            picture_file::writeOutput(&outputs[i], files[i].data(), files[i].size());
        }
        // Starts only when both files are fully written, so an error while opening or writing
        // either one comes before any renaming.
        for (picture_file::OutputFile& output : outputs) picture_file::commitOutput(&output);
    } catch (const picture_file::OutputError& failure) {
        // Runs over both outputs whichever step failed, so it can meet one that was never opened.
        for (picture_file::OutputFile& output : outputs) picture_file::discardOutput(&output);
        problem(failure.what());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto options = own_pictures::parseOptions(std::vector<std::string_view>(argv + 1, argv + argc), &error);
    if (!options) return usageError(error);
    if (options->help) {
        std::fputs(own_pictures::usageText, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // A failed read does not stop the run here: the sprites are still tried, so one run reports
    // every picture that cannot be read.
    std::optional<own_pictures::RgbaPicture> background = pictureAt(options->background);
    std::vector<own_pictures::RgbaPicture> sprites;
    bool allRead = background.has_value();
    for (const std::filesystem::path& path : options->sprites) {
        std::optional<own_pictures::RgbaPicture> sprite = pictureAt(path);
        allRead = allRead && sprite;
        if (sprite) sprites.push_back(std::move(*sprite));
    }
    // Past this point `sprites` matches `options->sprites` index for index, which the notes on
    // solid sprites below rely on.
    if (!allRead) return 1;
    if (options->sheet) {
        // A sheet is the only entry in `sprites`; its cells take its place. A sheet 3 pixels wide
        // gives cells of 3 / 4 = 0 pixels, and so none.
        sprites = own_pictures::cellsOfSheet(sprites.front());
        if (sprites.empty()) {
            problem(aboutFile(options->sprites.front(), "is too small a sheet for 4 x 2 sprites"));
            return 1;
        }
    }

    const own_pictures::MadePictures made = own_pictures::makePictures(*background, sprites, options->choices);
    std::error_code failure;
    if (!std::filesystem::is_directory(options->output, failure)) {
        // Makes the last folder of the path only, its parent must exist. False without an error
        // means that the folder is there already, which is fine.
        if (!std::filesystem::create_directory(options->output, failure) && failure) {
            problem("cannot make the folder " + shown(options->output) + ": " + failure.message());
            return 1;
        }
    }
    if (!writePictures(options->output, made)) return 1;
    // Notes only: the files are written and the exit status stays 0. With a sheet the index is
    // that of a cell, not of a file, and is shown counting from 1.
    for (std::size_t cell : made.solidSprites) {
        const std::string note = "has nothing see-through: its sprite is a solid square "
                                 "(--transparent COLOUR makes a colour see-through)";
        problem(options->sheet ? "cell " + std::to_string(cell + 1) + " of the sheet " + note
                               : aboutFile(options->sprites[cell], note));
    }
    std::printf("%s and %s: %zu colours\n", shown(options->output / "obj16bg.pcx").c_str(),
                shown(options->output / "obj16.pcx").c_str(), made.colours);
    // Output is buffered, so a failed write may show only at the flush; it then turns into status
    // 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
