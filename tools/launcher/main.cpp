// spritedemo, as installed: answers --help and --version, otherwise runs the
// demo in the folder of its pictures. The demo itself reads no arguments, so
// any other argument is ignored, as it always was.
#include "install_layout.h"
#include "spritedemo_version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace {

const char* const helpText =
    "usage: spritedemo [--help | --version]\n"
    "Perspective-scaled sprites in 320 x 200, 256 colours, in a window.\n"
    "Runs in the current folder when it holds obj16.pcx and obj16bg.pcx, otherwise\n"
    "with the installed pictures in %s.\n"
    "Keys: 1/2 right/left, 3/4 farther/nearer, 5/6 up/down, t next sprite,\n"
    "Space next object, Alt+Enter full screen, Esc quits. See spritedemo(6).\n";

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path commandFolder = launch::ownFolder();
    const std::filesystem::path data = launch::dataFolder(commandFolder);
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf(helpText, data.c_str());
            return 0;
        }
        if (argument == "--version") {
            std::printf("spritedemo %s\n", spritedemoVersion);
            return 0;
        }
    }

    std::filesystem::path folder = launch::pictureFolder(".", data);
    // Without the data folder the demo runs where it is and says in its
    // title which picture it could not load.
    if (folder != "." && chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "spritedemo: cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
    }
    const std::filesystem::path program = launch::programFile(commandFolder);
    char name[] = "spritedemo";
    char* arguments[] = {name, nullptr};
    execv(program.c_str(), arguments);
    std::fprintf(stderr, "spritedemo: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
