// spritedemo, as installed: answers --help and --version, otherwise runs the
// demo in the folder of its pictures (or in a private folder of links to
// pictures named alone). The demo itself reads no arguments; the
// folder is chosen here, before it starts, and a recording to play is handed
// to the window in SPRITEDEMO_PLAY, as a path that the change of folder
// leaves meaning the same file, or "-" for the standard input.
#include "command_line.h"
#include "install_layout.h"
#include "picture_links.h"
#include "platform/key_table.h"
#include "platform/problem_line.h"
#include "spritedemo_version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

const char* const usageLine =
    "usage: spritedemo [--help | --version | [--play FILE.keys [--at N]] [--sprites FILE] [--background FILE]\n"
    "                  [FOLDER]]\n";

const char* const helpText =
    "Perspective-scaled sprites in 320 x 200, 256 colours, in a window.\n"
    "\n"
    "  FOLDER     run with the pictures obj16.pcx and obj16bg.pcx in FOLDER\n"
    "  --sprites FILE\n"
    "             the sprite sheet from FILE, a PCX picture like obj16.pcx\n"
    "  --background FILE\n"
    "             the background from FILE, a PCX picture like obj16bg.pcx; the\n"
    "             picture not named comes from FOLDER, or else from where it\n"
    "             would without either. spritedemo-pictures makes both from PNG\n"
    "             and JPEG pictures of your own\n"
    "  --play FILE.keys\n"
    "             play a recording (F9's, or spritedemo-capture's key text)\n"
    "             back live, then go on from its last scene with the keyboard;\n"
    "             while it plays only Esc, closing the window and the window's\n"
    "             own keys act. --play - plays the standard input. A file that\n"
    "             cannot be played (a FIFO or a device among them): status 2\n"
    "  --at N     open the playback paused at its frame N (0 is the first frame\n"
    "             shown, spritedemo-capture's frame-0000.png); F5 plays on\n"
    "  --help     print this and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Without FOLDER the pictures come from the current folder when it holds both,\n"
    "otherwise from the installed ones in %s.\n";

// After the keys.
const char* const helpAfterKeys =
    "Notices over the picture say what F12 and F9 saved, that F9 records and\n"
    "what plays, and F2 outlines the selected object; they are never in a\n"
    "screenshot.\n"
    "Gamepads (any number, plugged in while it runs), as the keys:\n"
    "  D-pad or left stick right / left / up / down   1 / 2 / 5 / 6\n"
    "  left / right shoulder or trigger               3 / 4\n"
    "  south button (A) / west button (X)             Space / t\n"
    "  Back (Select)                                  Esc\n"
    "A held control repeats as a held key does.\n"
    "The window's size and place are kept in $XDG_CONFIG_HOME/spritedemo/window.ini.\n"
    "See spritedemo(6) and spritedemo-capture(6).\n";

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path commandFolder = launch::ownFolder();
    const std::filesystem::path data = launch::dataFolder(commandFolder);
    launch::Command command = launch::parseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    switch (command.kind) {
    case launch::Command::Kind::help:
        std::fputs(usageLine, stdout);
        std::printf(helpText, data.c_str());
        std::printf("\nKeys:\n%s", platform::keyHelp(78).c_str());
        std::fputs(helpAfterKeys, stdout);
        return 0;
    case launch::Command::Kind::version:
        std::printf("spritedemo %s\n", spritedemoVersion);
        return 0;
    case launch::Command::Kind::usage:
        platform::writeProblemLine(command.error);
        std::fputs(usageLine, stderr);
        return 2;
    case launch::Command::Kind::run:
        break;
    }

    // Only what --play asks for plays: never a variable this command inherited.
    unsetenv("SPRITEDEMO_PLAY");
    unsetenv("SPRITEDEMO_AT");
    if (command.at) setenv("SPRITEDEMO_AT", std::to_string(*command.at).c_str(), 1);
    // Before the change of folder, in which a relative name means another
    // file; "-", the standard input, is the same everywhere.
    if (command.play) {
        std::error_code failure;
        std::filesystem::path play =
            *command.play == "-" ? *command.play : std::filesystem::absolute(*command.play, failure);
        if (failure || setenv("SPRITEDEMO_PLAY", play.c_str(), 1) != 0) {
            platform::writeProblemLine(
                "cannot play " + command.play->string() + ": " +
                (failure ? failure : std::error_code(errno, std::generic_category())).message());
            return 2;
        }
    }
    launch::PictureFolder chosen;
    if (command.sheet || command.background) {
        // The program reads fixed names in its folder: a private one links
        // them to the pictures named.
        launch::PictureFiles files =
            launch::choosePictureFiles(command.folder, command.sheet, command.background, ".", data);
        launch::LinkFolder links = files.problem.empty() ? launch::makeLinkFolder(files) : launch::LinkFolder{};
        if (links.folder.empty()) {
            platform::writeProblemLine(files.problem.empty() ? links.problem : files.problem);
            return 1;
        }
        std::string waiting = launch::removeWhenEnded(links.folder);
        if (!waiting.empty()) platform::writeProblemLine(waiting);
        chosen.folder = links.folder;
    } else {
        chosen = launch::choosePictureFolder(command.folder, ".", data);
    }
    if (chosen.folder.empty()) {
        platform::writeProblemLine(chosen.problem);
        return 1;
    }
    if (chosen.folder != "." && chdir(chosen.folder.c_str()) != 0) {
        platform::writeProblemLine("cannot enter " + chosen.folder.string() + ": " + std::strerror(errno));
        return 1;
    }
    const std::filesystem::path program = launch::programFile(commandFolder);
    char name[] = "spritedemo";
    char* arguments[] = {name, nullptr};
    execv(program.c_str(), arguments);
    platform::writeProblemLine("cannot start " + program.string() + ": " + std::strerror(errno));
    return 127;
}
