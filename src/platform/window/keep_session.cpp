#include "platform/window/keep_session.h"

#include "platform/problem_line.h"
#include "platform/window/frame_log.h"
#include "platform/window/kept_files.h"
#include "platform/window/title.h"

#include <csignal>
#include <cstdlib>
#include <utility>

namespace window {

namespace {

KeptSession* atExit = nullptr;

// Written, or kept in memory for F9 to try again (and the end of the
// program): a session is not thrown away because the disk was full. The
// Where it went, or why it did not.
Kept writeRecording(KeptSession* kept, std::string script)
{
    Kept file = keepRecording(script);
    if (file.failure.empty()) {
        kept->unwritten.reset();
        kept->note = "recording in " + file.path.string();
        logEvent("recorded " + file.path.string());
    } else {
        kept->unwritten = std::move(script);
        kept->note = "recording kept, not written: " + file.failure + "; F9 tries again";
    }
    return file;
}

}  // namespace

void finishSession()
{
    KeptSession* kept = std::exchange(atExit, nullptr);
    if (!kept) return;
    if (kept->recorder.recording) kept->unwritten = platform::stopRecording(&kept->recorder);
    if (kept->unwritten) {
        std::string failure = writeRecording(kept, *kept->unwritten).failure;
        if (!failure.empty()) platform::writeProblemLine("the recording is lost: " + failure);
    }
    savePlace(kept->place);
}

WindowPlace rememberedPlace(KeptSession* kept, Size defaultSize)
{
    WindowPlace place = openingPlace(&kept->place, defaultSize);
#ifdef SIGXFSZ
    // Past a file size limit a screenshot or a recording then fails (and the
    // title says so) instead of ending the program with a file half written.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    static bool finishAtExit = false;
    if (!std::exchange(finishAtExit, true)) std::atexit(finishSession);
    atExit = kept;
    return place;
}

Kept takeScreenshot(KeptSession* kept, const std::uint8_t* pixels, const platform::Palette& registers)
{
    Kept file = keepScreenshot(pixels, registers);
    if (file.failure.empty()) {
        kept->note = "screenshot in " + file.path.string();
        logEvent("screenshot " + file.path.string());
    } else {
        kept->note = "no screenshot: " + file.failure;
    }
    return file;
}

Kept toggleRecording(KeptSession* kept)
{
    if (kept->recorder.recording) return writeRecording(kept, platform::stopRecording(&kept->recorder));
    if (kept->unwritten) return writeRecording(kept, *kept->unwritten);
    platform::startRecording(&kept->recorder);
    kept->note.clear();
    logEvent("recording");
    return {};
}

void notePollWithoutKey(KeptSession* kept)
{
    platform::notePollWithoutKey(&kept->recorder);
}

void noteKeyRead(KeptSession* kept, std::uint8_t character)
{
    platform::noteKeyRead(&kept->recorder, character);
}

std::string sessionTitle(const std::vector<std::string>& problems, const KeptSession& kept)
{
    return windowTitle(problems, kept.recorder.recording, kept.note);
}

}  // namespace window
