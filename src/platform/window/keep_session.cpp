/*
 * Carries the recording, the window's place and the title's note through a session, and writes the
 * first two at its end. rememberedPlace comes first: it finds the settings file, reads the place
 * and registers finishSession for exit. While the program runs, notePlace updates the place and
 * toggleRecording starts, stops or retries a recording. A script that could not be written stays
 * in the session until a later attempt succeeds, the last one being made at exit.
 */
#include "platform/window/keep_session.h"

#include "platform/problem_line.h"
#include "platform/window/frame_log.h"
#include "platform/window/kept_files.h"
#include "platform/window/title.h"
#include "platform/window/user_folders.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace window {

namespace {

// Not owned: the session must live until finishSession has run. That call sets this to null, so a
// second one, as at exit after an explicit call, does nothing.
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

// Tests only the top left corner, up to 64 by 64. On a single display starting at 0, an x of -50
// leaves 14 columns of it showing and passes; -64 leaves none.
bool onSomeDisplay(const WindowPlace& place)
{
    // Enough of the window to take hold of it.
    SDL_Rect window{place.x, place.y, std::min(place.width, 64), std::min(place.height, 64)};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, both;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &both)) return true;
    }
    return false;
}

}  // namespace

void finishSession()
{
    KeptSession* kept = std::exchange(atExit, nullptr);
    if (!kept) return;
    // This cannot overwrite an older unwritten script, since toggleRecording starts a new
    // recording only when none is left.
    if (kept->recorder.recording) kept->unwritten = platform::stopRecording(&kept->recorder);
    if (kept->unwritten) {
        std::string failure = writeRecording(kept, *kept->unwritten).failure;
        if (!failure.empty()) platform::writeProblemLine("the recording is lost: " + failure);
    }
    if (kept->placeFile && kept->place.width > 0) writeWindowFile(*kept->placeFile, kept->place);
}

WindowPlace rememberedPlace(KeptSession* kept, Size defaultSize)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    kept->placesWindows = !(driver && std::strcmp(driver, "wayland") == 0);
    std::string why;
    if (auto folder = settingsFolder(&why)) {
        kept->placeFile = *folder / "window.ini";
    } else {
        platform::writeProblemLine("the window is not remembered: " + why);
    }
    bool mayReplace = true;
    std::optional<WindowPlace> read = kept->placeFile ? readWindowFile(*kept->placeFile, &mayReplace) : std::nullopt;
    // Forgetting the path also keeps finishSession from writing over that file at exit.
    if (!mayReplace) kept->placeFile.reset();
    WindowPlace place = read.value_or(WindowPlace{defaultSize.width, defaultSize.height});
    if (!kept->placesWindows) place.placed = false;
    kept->place = place;
    // Only the returned copy is centred. The session keeps the coordinates as read, so SDL's
    // centring marker does not get into the stored place.
    if (!place.placed || !onSomeDisplay(place)) place.x = place.y = SDL_WINDOWPOS_CENTERED;
#ifdef SIGXFSZ
    // Past a file size limit a screenshot or a recording then fails (and the
    // title says so) instead of ending the program with a file half written.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    static bool finishAtExit = false;
    // Registered once however often this is called; the session given last is the one finished.
    if (!std::exchange(finishAtExit, true)) std::atexit(finishSession);
    atExit = kept;
    return place;
}

void notePlace(KeptSession* kept, SDL_Window* window, bool fullScreen)
{
    WindowSeen seen;
    // SDL's desktop full screen flag contains this bit, so both kinds of full screen count.
    seen.fullScreen = fullScreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    seen.placesWindows = kept->placesWindows;
    SDL_GetWindowSize(window, &seen.size.width, &seen.size.height);
    SDL_GetWindowPosition(window, &seen.x, &seen.y);
    if (SDL_GetWindowBordersSize(window, &seen.frameTop, &seen.frameLeft, nullptr, nullptr) != 0) {
        seen.frameTop = seen.frameLeft = 0;
    }
    kept->place = keptPlace(kept->place, seen);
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
    // Successive presses start, then stop and write. If writing failed, each further press tries
    // the same script again, and only after a success does the next one start a new recording. The
    // result is empty when a recording has just started.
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

// The note from a screenshot or a written recording stays in the title until another replaces it
// or a new recording clears it.
std::string sessionTitle(const std::vector<std::string>& problems, const KeptSession& kept)
{
    return windowTitle(problems, kept.recorder.recording, kept.note);
}

}  // namespace window
