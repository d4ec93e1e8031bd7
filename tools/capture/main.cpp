// spritedemo-capture: runs the demo on the headless backend and writes what
// it showed as PNG frames and/or an animated GIF.
#include "install_layout.h"
#include "options.h"
#include "recorder.h"

#include "app/program.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <cstdio>
#include <system_error>

namespace {

// Installed, the tool runs as the spritedemo command does: in the current
// folder when it holds both pictures, otherwise in the data folder. The
// files it writes stay where the command line put them.
void enterPictureFolder(capture::Options* options)
{
    if (launch::holdsPictures(".")) return;
    std::filesystem::path commandFolder = launch::ownFolder();
    if (commandFolder.empty()) return;
    std::filesystem::path data = launch::dataFolder(commandFolder);
    if (!launch::holdsPictures(data)) return;
    if (options->pngFolder) options->pngFolder = std::filesystem::absolute(*options->pngFolder);
    if (options->gifFile) options->gifFile = std::filesystem::absolute(*options->gifFile);
    std::error_code failure;
    std::filesystem::current_path(data, failure);
    if (failure) std::fprintf(stderr, "spritedemo-capture: cannot enter %s: %s\n", data.string().c_str(),
                              failure.message().c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto options = capture::parseOptions(std::vector<std::string_view>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "spritedemo-capture: %s\n%s", error.c_str(), capture::usageText);
        return 2;
    }
    if (options->help) {
        std::fputs(capture::usageText, stdout);
        return 0;
    }

    enterPictureFolder(&*options);
    capture::Recorder recorder;
    recorder.pngFolder = options->pngFolder;
    recorder.gifFile = options->gifFile;
    recorder.scale = options->scale;
    // The frame buffers came from the static initialiser before main; the
    // session leaves them be.
    headless::Session session;
    session.keys = std::move(options->keys);
    session.idlePolls = options->idlePolls;
    session.keep = headless::KeepFrames::none;
    session.onFrame = [&recorder](const headless::ShownFrame& frame) {
        capture::recordFrame(&recorder, frame.pixels.data(), frame.palette);
    };
    int status = 0;
    try {
        capture::openRecorder(&recorder);
        headless::begin(std::move(session));
        try {
            runProgram();
        } catch (const platform::ProgramBreak&) {
            // Ctrl-C, or the keys and the idle polls ran out.
        }
        capture::closeRecorder(&recorder);
    } catch (const capture::OutputError& failure) {
        std::fprintf(stderr, "spritedemo-capture: %s\n", failure.what());
        status = 1;
    }
    // Released so that a leak check does not count the first picture's
    // pixels, which nothing refers to once the second is loaded.
    headless::end();
    if (status != 0) return status;
    std::printf("%zu frames\n", headless::shownFrameCount());
    return 0;
}
