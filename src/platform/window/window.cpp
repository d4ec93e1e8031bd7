// The window backend: mode 13h shown in an SDL2 window, the keyboard as the
// DOS console, the C heap. Depends on: SDL2, platform_common.
//
// The window opens when the program enters mode 13h and is hidden when it
// leaves it. Each shown frame stays up for one refresh (pacing.h).
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/window/colours.h"
#include "platform/window/display_check.h"
#include "platform/window/display_lost.h"
#include "platform/window/drops.h"
#include "platform/window/end_signals.h"
#include "platform/window/geometry.h"
#include "platform/window/frame_log.h"
#include "platform/window/gamepad.h"
#include "platform/window/held_output.h"
#include "platform/window/key_releases.h"
#include "platform/window/keymap.h"
#include "platform/window/notices.h"
#include "platform/window/pacing.h"
#include "platform/window/playback.h"
#include "platform/window/present.h"
#include "platform/window/screenshot.h"
#include "platform/window/title.h"
#include "platform/window/user_files.h"
#include "platform/problem_line.h"

#include <SDL.h>

#include <array>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace window {

namespace {

using platform::Machine;

struct State {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    PresentTextures textures;
    Size textureLimit{};
    // As last asked for. The window's own flags follow the window manager,
    // which may not have acted on the requests before yet.
    bool fullScreen = false;
    bool redrawWanted = false;
    Pacing pacing;
    std::vector<std::string> problems;  // reported so far, for the title
    UserFiles files;                     // screenshots, recordings, the window's place
    Notices notices;                     // over the picture, never in it
    platform::PictureRectangle markShown;  // the selected object as last outlined
    bool openingAtFrame = false;         // --at: the playback is played to its frame
    bool timeLeftToKey = false;          // the last frame, only kept, left its time to a key
};

// Constructed on first use; the heap needs none of it, so the static
// initialiser that obtains the frame buffers before main is unaffected.
State& state()
{
    static State instance;
    return instance;
}

[[noreturn]] void cannotOpenWindow(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    SDL_Quit();
    std::exit(1);
}

[[noreturn]] void sdlFailed()
{
    cannotOpenWindow(platform::problemLine(std::string("cannot open a window: ") + SDL_GetError()));
}

void destroyTextures(State* s);

// At exit, in place of SDL_Quit alone: the window goes first, on its own.
void endVideo()
{
    endSignalsEndAtOnce();
    if (windowGone()) return;  // what SDL would wait on for ever (display_lost.h)
    State* s = &state();
    if (s->window) {
        destroyTextures(s);
        if (s->renderer) SDL_DestroyRenderer(s->renderer);
        SDL_DestroyWindow(s->window);
        s->renderer = nullptr;
        s->window = nullptr;
        windowLetGo();
    }
    SDL_Quit();
}

// Mesa's software rasterizer (a machine without a GPU, a virtual machine,
// Xvfb) otherwise hands each present to worker threads, whose waking makes
// the time a present takes differ from one frame to the next by more than
// the present itself: frames then stay up unevenly. Drawn in the thread that
// presents, the scaled picture takes the same time each frame; how long, and
// up to which window size that fits a refresh, is in BENCHMARKS.md. A value
// the user set is kept; no other driver reads it.
void presentInOneThread()
{
#ifndef _WIN32
    setenv("LP_NUM_THREADS", "0", 0);
#endif
}

void startVideo(State* s)
{
    if (s->videoStarted) return;
    // A file that cannot be played ends it here, as does a frame to open it
    // at that is none.
    platform::Session* session = &platform::session();
    std::optional<PlayScript> file = requestedPlayback();
    std::optional<std::uint64_t> frame = requestedFrame(file.has_value());
    if (file) platform::startPlayback(session, std::move(file->script), file->name, nullptr);
    if (frame) {
        platform::seekTo(session, *frame);
        s->openingAtFrame = true;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    catchEndSignals();
    presentInOneThread();
    HeldOutput output = holdStandardError();
    bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string failure;
    if (!started && requested && *requested) {
        std::string available;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            if (i > 0) available += ',';
            available += SDL_GetVideoDriver(i);
        }
        failure = unusableDriverLine({requested, available.c_str(), display, wayland, SDL_GetError()});
    } else if (!started) {
        failure = noWindowLine(display, wayland, SDL_GetError());
    } else if (invisibleDriverRefused(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        failure = noWindowLine(display, wayland, nullptr);
    }
    std::string written = releaseStandardError(&output, failure.empty());
    if (!failure.empty()) cannotOpenWindow(withDriversOutput(failure, written, wayland));
    endWhenDisplayIsLost();
    refuseDrops();
    watchKeyReleases();
    startGamepads();
    std::atexit(endVideo);
    s->videoStarted = true;
}

void createTextures(State* s)
{
    if (!createPresentTextures(s->renderer, &s->textures)) sdlFailed();
}

void destroyTextures(State* s) { destroyPresentTextures(&s->textures); }

void toggleFullScreen(State* s);

std::string shownTitle(const State* s)
{
    return withKeysHint(titleWithPlayback(sessionTitle(s->problems, s->files), platform::session()));
}

void openWindow(State* s)
{
    Size size{1280, 960};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = defaultWindowSize({usable.w, usable.h});
    WindowPlace place = rememberedPlace(&s->files, size);
    s->window = SDL_CreateWindow(shownTitle(s).c_str(), place.x, place.y, place.width, place.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s->window) sdlFailed();

    s->renderer = SDL_CreateRenderer(s->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!s->renderer) s->renderer = SDL_CreateRenderer(s->window, -1, 0);
    if (!s->renderer) sdlFailed();
    watchWindow(s->window);  // as the renderer made it again, if it did

    SDL_RendererInfo info;
    bool vsync = false;
    if (SDL_GetRendererInfo(s->renderer, &info) == 0) {
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        s->textureLimit = {info.max_texture_width, info.max_texture_height};
    }
    // Kept by a window manager; without one, keptWithinLimit does it.
    if (s->textureLimit.width > 0 && s->textureLimit.height > 0) {
        SDL_SetWindowMaximumSize(s->window, s->textureLimit.width, s->textureLimit.height);
    }
    SDL_DisplayMode mode;
    int displayIndex = SDL_GetWindowDisplayIndex(s->window);
    int refreshHz = 0;
    if (displayIndex >= 0 && SDL_GetCurrentDisplayMode(displayIndex, &mode) == 0) refreshHz = mode.refresh_rate;
    if (!choosePacing(&s->pacing, vsync, refreshHz) && vsync) SDL_RenderSetVSync(s->renderer, 0);
    createTextures(s);
    SDL_StartTextInput();
    if (place.fullScreen) toggleFullScreen(s);
    showNotice(&s->notices, std::string(startNotice), startNoticeTime, Clock::now());
}

// A window resized past what the renderer can draw into (some drivers crash
// at the next present) is brought back within it, and nothing is drawn until
// it is. Whether the present fits is known only from its output size.
bool keptWithinLimit(State* s, Size output)
{
    Size window;
    SDL_GetWindowSize(s->window, &window.width, &window.height);
    Size capped = cappedWindowSize(window, output, s->textureLimit);
    if (capped.width == window.width && capped.height == window.height) return true;
    SDL_SetWindowSize(s->window, capped.width, capped.height);
    s->redrawWanted = true;
    return false;
}

// Puts display memory, through the colour registers, on the screen.
void show(State* s, Machine* m)
{
    platform::keepShownPicture(m);
    s->redrawWanted = false;

    Size output;
    if (SDL_GetRendererOutputSize(s->renderer, &output.width, &output.height) != 0) output = {};
    if (!keptWithinLimit(s, output)) return;
    Rectangle shown = letterbox(output);
    SDL_SetRenderDrawColor(s->renderer, 0, 0, 0, 255);
    SDL_RenderClear(s->renderer);
    if (shown.width > 0) drawPicture(s->renderer, &s->textures, m->display.data(), &m->dac, shown, s->textureLimit);
    s->markShown = m->selected;
    const platform::Session& session = platform::session();
    drawOverlay(s->renderer, output, overlayOf(s->notices, playingNotice(session), session.recorder.recording, m->selected));
    SDL_RenderPresent(s->renderer);
}

void toggleFullScreen(State* s)
{
    if (!s->window) return;
    s->fullScreen = !s->fullScreen;
    s->files.place.last.fullScreen = s->fullScreen;
    SDL_SetWindowFullscreen(s->window, s->fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a window manager nothing brings back the size the window had
    // before: SDL would go on at the desktop's.
    if (!s->fullScreen) SDL_SetWindowSize(s->window, s->files.place.last.width, s->files.place.last.height);
    s->redrawWanted = true;
}

void updateTitle(State* s);

// A file written or not: the title says where it went, and so does a notice
// over the picture, the only one seen in full screen.
void tellOfFile(State* s, const FileReport& report)
{
    s->files.note = report.note;
    updateTitle(s);
    s->redrawWanted = true;
    if (!report.notice.empty()) {
        showNotice(&s->notices, report.notice, report.failed ? failureNoticeTime : savedNoticeTime, Clock::now());
    }
}

// What the pads type (through `type`) goes where the keyboard's would.
template <typename Type>
void typeFromPads(Machine* m, Type type)
{
    platform::TypeAhead typed;
    type(&typed);
    const std::size_t waiting = m->typeAhead.count;
    platform::typeKeys(&platform::session(), m, &typed);
    if (m->typeAhead.count > waiting) noteKeysTyped(m->typeAhead.count - waiting, Clock::now());
}

// A key of the keyboard: for the program, or one of the window's own.
void actOnKey(State* s, Machine* m, const platform::KeyMeaning* keys)
{
    using platform::KeyAction;
    switch (keys->action) {
    case KeyAction::none:
    case KeyAction::held:
        break;
    case KeyAction::keystrokes:
        platform::typeKeys(&platform::session(), m, keys);
        break;
    case KeyAction::programBreak:
        m->breakPending = true;
        break;
    case KeyAction::toggleFullScreen:
        toggleFullScreen(s);
        break;
    case KeyAction::screenshot:
        tellOfFile(s, takeScreenshot(m->shown.pixels.data(), m->shown.dac, s->files.place.last.screenshot43));
        break;
    case KeyAction::toggleRecording:
        tellOfFile(s, toggleRecording(&s->files.recording));
        break;
    case KeyAction::toggleRecordingWithGif:
        tellOfFile(s, toggleRecordingWithGif(&s->files.recording, &s->files.clips));
        break;
    case KeyAction::toggleKeyCard:
        s->notices.keyCard = !s->notices.keyCard;
        s->redrawWanted = true;
        break;
    case KeyAction::toggleSelectionMark:
        s->notices.selectionMark = !s->notices.selectionMark;
        s->redrawWanted = true;
        break;
    case KeyAction::togglePause:
    case KeyAction::stepForward:
    case KeyAction::stepBack:
    case KeyAction::fastForward:
        platform::travel(&platform::session(), keys->action);
        break;
    }
}

void handleEvent(State* s, Machine* m, const SDL_Event* event)
{
    switch (event->type) {
    case SDL_QUIT:
        // The window closed: the program ends as at Ctrl-Break.
        m->breakPending = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            s->redrawWanted = true;
            break;
        default:
            break;
        }
        if (event->window.event == SDL_WINDOWEVENT_MOVED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            followPlace(&s->files.place, s->window, s->fullScreen);
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        s->redrawWanted = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        destroyTextures(s);
        createTextures(s);
        s->redrawWanted = true;
        break;
    case SDL_SYSWMEVENT:
        noteSystemEvent(event);
        // Destroyed by another client: as good as closed.
        if (windowDestroyed(event)) m->breakPending = true;
        break;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT: {
        SDL_Event pressed = *event;
        if (pressed.type == SDL_KEYDOWN) pressed.key.repeat = keyHeldDown(&event->key) ? 1 : 0;
        platform::KeyMeaning keys = mapKeyEvent(&pressed);
        const std::size_t waiting = m->typeAhead.count;
        actOnKey(s, m, &keys);
        if (m->typeAhead.count > waiting) noteKeysTyped(m->typeAhead.count - waiting, keyArrival(event));
        break;
    }
    case SDL_KEYUP:
        if (event->key.keysym.scancode == SDL_SCANCODE_F8) platform::session().fast = false;
        break;
    default:
        typeFromPads(m, [event](platform::TypeAhead* typed) { takeGamepadEvent(event, typed); });
        break;
    }
}

void updateTitle(State* s)
{
    if (s->window) SDL_SetWindowTitle(s->window, shownTitle(s).c_str());
}

void handleWaitingEvents(State* s, Machine* m)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(s, m, &event);
    typeFromPads(m, typeHeldGamepadControls);
    if (endSignalled()) m->breakPending = true;
    if (noticeRunOut(&s->notices, Clock::now())) s->redrawWanted = true;
    for (const FileReport& made : finishedClips(&s->files.clips)) tellOfFile(s, made);
}

// The outline follows the selected object even where the picture stays the
// same (Space from one object out of sight to another).
bool pictureChanged(const State* s, const Machine* m)
{
    bool markMoved = s->notices.selectionMark && s->markShown != m->selected;
    return s->redrawWanted || platform::shownPictureChanged(m) || markMoved;
}

// Whether the window is up with mode 13h in it.
bool showing(const State* s, const Machine* m) { return platform::inGraphicsMode(m) && s->window; }

// Whether a key has been pressed since the last poll, the key left queued
// for the next one.
bool keyPressed()
{
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_KEYDOWN) || SDL_HasEvent(SDL_TEXTINPUT) || SDL_HasEvent(SDL_CONTROLLERBUTTONDOWN);
}

// Stores into display memory since the last frame (a partial update, a new
// palette) are seen on VGA at once; here at the next key poll.
void showLaterStores(State* s, Machine* m)
{
    if (showing(s, m) && pictureChanged(s, m)) show(s, m);
}

}  // namespace

}  // namespace window

namespace platform {

using window::state;

// Mode 13h opens the window, or shows it again; any other mode hides it.
void videoModeChanged(Machine* m)
{
    auto& s = state();
    if (!inGraphicsMode(m)) {
        if (s.window) SDL_HideWindow(s.window);
        return;
    }
    window::startVideo(&s);
    if (s.window) {
        SDL_ShowWindow(s.window);
    } else {
        window::openWindow(&s);
    }
    window::restartPacing(&s.pacing);
    window::show(&s, m);
}

void presentFrame(Machine* m)
{
    auto& s = state();
    if (!window::showing(&s, m)) return;
    // F8 held plays a recording four times as fast: three frames of four go
    // by unseen, each refresh shows the fourth.
    const Session* session = &platform::session();
    if (session->fast && playing(session) && !session->paused && session->framesShown % 4 != 0) return;
    // A frame the same as the one on the screen would look no different
    // presented again; it only waits its refresh. If a key has come by then,
    // it leaves its time to the frame that shows the key, which goes up at
    // once rather than a refresh later: the picture on the screen has been
    // up its whole refresh all the same. Not twice in a row, or a program
    // that shows frames without reading the key would never wait.
    bool changed = window::pictureChanged(&s, m);
    window::Clock::time_point due = window::waitForFrameTime(&s.pacing, changed);
    bool leftToKey = !changed && !s.timeLeftToKey && window::keyPressed();
    s.timeLeftToKey = leftToKey;
    window::Clock::time_point handed = window::Clock::now();
    if (changed) window::show(&s, m);
    window::Clock::time_point up = window::Clock::now();
    if (!leftToKey) window::noteFrameUp(&s.pacing, changed, due, up);
    window::logShownFrame(m->display.data(), m->dac, up, up - handed);
    window::logKeysShown(m->typeAhead.count, up);
}

void pollEvents(Machine* m)
{
    auto& s = state();
    window::startVideo(&s);
    window::handleWaitingEvents(&s, m);
    if (!m->breakPending) window::showLaterStores(&s, m);
}

void waitForEvents(Machine* m)
{
    auto& s = state();
    window::startVideo(&s);
    // Woken now and then: a signal to end comes with no event.
    SDL_Event event;
    Uint32 waited = SDL_GetTicks();
    if (SDL_WaitEventTimeout(&event, window::gamepadWaitLimit(100))) {
        window::handleEvent(&s, m, &event);
    } else if (SDL_GetTicks() - waited < 10) {
        SDL_Delay(10);  // no event queue to wait on; do not spin
    }
    window::handleWaitingEvents(&s, m);
    if (!m->breakPending) window::showLaterStores(&s, m);
}

[[noreturn]] void endOnBreak() { throw ProgramBreak{}; }

void tellOfSession(const Session* session, SessionNews news)
{
    auto& s = state();
    switch (news) {
    case SessionNews::keysTyped:
    case SessionNews::keyRead:
    case SessionNews::pollWithoutKey:
        break;
    case SessionNews::playbackPlayedOut:
        window::showNotice(&s.notices, session->playbackName + " played: live", window::savedNoticeTime,
                           window::Clock::now());
        window::updateTitle(&s);
        s.redrawWanted = true;
        break;
    case SessionNews::playbackStopped:
    case SessionNews::timeMoved:
        s.openingAtFrame = false;
        window::updateTitle(&s);
        s.redrawWanted = true;
        break;
    case SessionNews::seekPastEnd:
        if (s.openingAtFrame) {
            // Asked for on the command line: a usage error, as a bad file is.
            std::fprintf(stderr, "spritedemo: --at %llu: %s has %llu frames (0 to %llu)\n",
                         static_cast<unsigned long long>(session->seekMissed.value_or(0)),
                         session->playbackName.c_str(),
                         static_cast<unsigned long long>(session->framesShown),
                         static_cast<unsigned long long>(frameShownNow(session)));
            std::exit(2);
        }
        window::showNotice(&s.notices, "No such frame: " + std::to_string(session->seekMissed.value_or(0)),
                           window::failureNoticeTime, window::Clock::now());
        s.redrawWanted = true;
        break;
    case SessionNews::playbackTakenOver:
        window::showNotice(&s.notices,
                           "Taken over at frame " + std::to_string(frameShownNow(session)) + ": live",
                           window::savedNoticeTime, window::Clock::now());
        window::updateTitle(&s);
        s.redrawWanted = true;
        break;
    }
}

[[noreturn]] void startAgain(Session*) { throw StartAgain{}; }

void reportProblem(const char* text)
{
    writeProblemLine(text);
    auto& s = state();
    s.problems.emplace_back(text);
    window::updateTitle(&s);
    window::showNotice(&s.notices, text, window::failureNoticeTime, window::Clock::now());
    s.redrawWanted = true;
}

}  // namespace platform
