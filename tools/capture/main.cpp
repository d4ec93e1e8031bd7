// spritedemo-capture: runs the demo on the headless backend and writes what
// it showed as PNG frames and/or an animated GIF.
#include "frame_count.h"
#include "install_layout.h"
#include "keys_file.h"
#include "options.h"
#include "progress.h"
#include "recorder.h"
#include "signals.h"

#include "app/program.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/problem_line.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// A line on standard error, what came from outside in it printable.
void say(const std::string& text)
{
    std::fprintf(stderr, "spritedemo-capture: %s\n", platform::printableText(text).c_str());
}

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
    if (failure) say("cannot enter " + data.string() + ": " + failure.message());
}

int usageError(const std::string& error)
{
    say(error);
    std::fputs(capture::usageText, stderr);
    return 2;
}

int keysFileFailure(const capture::KeysFileError& failure)
{
    if (failure.usage) return usageError(failure.what());
    say(failure.what());
    return 1;
}

// A report on standard output that cannot be written is a failure too.
int finishStandardOutput(int status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "spritedemo-capture: cannot write the standard output: %s\n", std::strerror(errno));
    return status == 0 ? 1 : status;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef SIGXFSZ
    // Past a file size limit a write then fails (and is reported) instead of
    // ending the process with a file half written. (Windows has no such
    // limit and no such signal.)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    capture::endCleanlyOnSignals();
    std::string error;
    auto options = capture::parseOptions(std::vector<std::string_view>(argv + 1, argv + argc), &error);
    if (!options) return usageError(error);
    if (options->help) {
        std::fputs(capture::usageText, stdout);
        return finishStandardOutput(0);
    }
    capture::KeysFile keysFile;
    // The frames the run will show, counted before anything is written; for
    // a pipe too long to read ahead, counted as it plays.
    capture::FrameCount ahead;
    bool counted = true;
    if (options->keysFile) {
        try {
            capture::openKeysFile(&keysFile, *options->keysFile);
            counted = capture::readAhead(&keysFile, [&ahead](const platform::KeyStep& step) {
                capture::countStep(&ahead, step);
            });
        } catch (const capture::KeysFileError& failure) {
            return keysFileFailure(failure);
        }
    } else {
        ahead = capture::countSteps(options->keys);
    }
    std::uint64_t gifFirstFrame = ahead.recordingStart.value_or(0);
    auto framesIntoFiles = [&options, &gifFirstFrame](std::uint64_t frames) {
        return capture::framesIntoFiles(frames, gifFirstFrame, options->pngFolder.has_value(),
                                        options->gifFile.has_value());
    };
    if (counted && !options->manyFrames) {
        std::uint64_t frames = capture::framesOfRun(ahead, options->idlePolls);
        if (framesIntoFiles(frames) > capture::mostFramesUnasked) {
            capture::closeKeysFile(&keysFile);
            std::fprintf(stderr, "spritedemo-capture: %s\n", capture::tooManyFrames(framesIntoFiles(frames), false).c_str());
            return 2;
        }
    }

    enterPictureFolder(&*options);
    capture::Recorder recorder;
    recorder.pngFolder = options->pngFolder;
    recorder.gifFile = options->gifFile;
    recorder.scale = options->scale;
    recorder.threads = options->threads;
    recorder.gifFirstFrame = gifFirstFrame;
    recorder.nameDigits = capture::frameNameDigits(counted ? capture::framesOfRun(ahead, options->idlePolls)
                                                           : ~std::uint64_t{0});
    capture::Progress progress;
    // The frame buffers came from the static initialiser before main; the
    // session leaves them be.
    headless::Session session;
    session.keys = std::move(options->keys);
    capture::FrameCount played;
    if (options->keysFile) {
        session.moreKeys = [&]() -> std::optional<platform::KeyStep> {
            std::optional<platform::KeyStep> step = capture::nextKeyStep(&keysFile);
            if (counted) return step;
            if (step) {
                capture::countStep(&played, *step);
                // A recording's start past what could be read ahead: the
                // frames before it have been shown, and written.
                if (played.recordingStart && *played.recordingStart != gifFirstFrame && options->gifFile) {
                    throw capture::RunRefused("--keys-file " + keysFile.name +
                                              ": the recording starts (\\s) past the first MiB of a pipe, after frames "
                                              "already written into the GIF; give the recording as a file");
                }
            }
            std::uint64_t frames = step ? played.frames : capture::framesOfRun(played, options->idlePolls);
            if (!options->manyFrames && framesIntoFiles(frames) > capture::mostFramesUnasked) {
                throw capture::RunRefused(capture::tooManyFrames(framesIntoFiles(frames), true));
            }
            return step;
        };
    }
    session.idlePolls = options->idlePolls;
    session.keep = headless::KeepFrames::none;
    session.onFrame = [&recorder, &progress](const headless::ShownFrame& frame) {
        capture::recordFrame(&recorder, frame.pixels.data(), frame.palette);
        capture::noteFrames(&progress, recorder.frames);
    };
    int status = 0;
    try {
        capture::openRecorder(&recorder);
        capture::startProgress(&progress);
        headless::begin(std::move(session));
        try {
            runProgram();
        } catch (const platform::ProgramBreak&) {
            // Ctrl-C, or the keys and the idle polls ran out.
        }
        capture::endProgress(&progress);
        capture::closeRecorder(&recorder);
    } catch (const picture_file::OutputError& failure) {
        capture::endProgress(&progress);
        capture::discardRecorder(&recorder);
        say(failure.what());
        status = 1;
    } catch (const capture::KeysFileError& failure) {
        capture::endProgress(&progress);
        capture::discardRecorder(&recorder);
        if (failure.usage) capture::withdrawFrames(&recorder);
        status = keysFileFailure(failure);
    } catch (const capture::RunRefused& refusal) {
        capture::endProgress(&progress);
        capture::discardRecorder(&recorder);
        capture::withdrawFrames(&recorder);
        std::fprintf(stderr, "spritedemo-capture: %s\n", refusal.what());
        status = 2;
    }
    capture::closeKeysFile(&keysFile);
    // Released so that a leak check does not count the first picture's
    // pixels, which nothing refers to once the second is loaded.
    headless::end();
    if (status != 0) return status;
    std::printf("%zu frames\n", headless::shownFrameCount());
    status = finishStandardOutput(0);
    if (status == 0 && !options->pngFolder && !options->gifFile) {
        std::fputs("spritedemo-capture: wrote nothing: --png DIR or --gif FILE keeps the frames\n", stderr);
    }
    return status;
}
