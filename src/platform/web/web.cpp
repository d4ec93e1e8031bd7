// The web backend: mode 13h drawn into the page's canvas, the page's
// keyboard and on-screen keys as the DOS console (or a script played to it,
// page_session.h), the C heap. Depends on: Emscripten (ASYNCIFY),
// platform_common.
//
// The program's frame loop runs as it is. Each shown frame is drawn and then
// the program sleeps until the browser's next animation frame, so every
// frame stays up for one refresh and the page goes on taking keys.
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/web/canvas.h"
#include "platform/web/frame_png.h"
#include "platform/web/gamepad.h"
#include "platform/web/keymap.h"
#include "platform/web/page_session.h"

#include <emscripten.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

// Module.canvas is the page's 320 x 200 canvas, opaque, as every pixel put
// into it is: the browser then shows it magnified without blending it over
// what lies beneath, which halves the work of showing each frame. The
// first call of getContext sets that; both ask for it alike. The context
// and the ImageData over the canvas's pixels in the heap are made once.
//
// Every frame is handed over whole, but only its rows firstRow to
// firstRow + rows - 1 are drawn: the rest are as the canvas shows them
// already. A frame the same as the one shown draws none, and the browser
// then has nothing to show again. The page's key log, when it keeps one,
// hears of each put (framePut, shell.html).
EM_JS(void, drawPicture, (const std::uint8_t* rgba, int width, int height, int firstRow, int rows), {
    var shown = Module['shownPicture'];
    if (!shown || shown.at !== rgba || shown.image.data.buffer !== HEAPU8.buffer) {
        var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        shown = Module['shownPicture'] = {at: rgba, image: new ImageData(pixels, width, height),
                                          context: Module['canvas'].getContext('2d', {alpha: false})};
    }
    shown.context.putImageData(shown.image, 0, 0, 0, firstRow, width, rows);
    if (Module['framePut']) Module['framePut'](rows > 0);
});

// Text mode shows nothing of ours.
EM_JS(void, blankPicture, (), {
    var canvas = Module['canvas'];
    var context = canvas.getContext('2d', {alpha: false});
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
});

// The program sleeps (ASYNCIFY_IMPORTS in CMakeLists.txt) until the browser's
// next animation frame wakes it, with no promise between the two.
EM_JS(void, waitForAnimationFrame, (), {
    return Asyncify.handleSleep(function(wakeUp) { requestAnimationFrame(function() { wakeUp(); }); });
});

// The page names the file and hands it to the browser as a download.
EM_JS(void, downloadPicture, (const std::uint8_t* bytes, std::size_t size), {
    if (Module['downloadPng']) Module['downloadPng'](HEAPU8.slice(bytes, bytes + size));
});

EM_JS(void, toggleFullScreen, (), {
    if (Module['toggleFullScreen']) Module['toggleFullScreen']();
});

// The session goes back to a frame shown before: the page opens itself
// again with the keys that lead to it, paused there. The throw ends the
// program where it is, main's promise rejected with it (the page has no C++
// exceptions to start the program again by).
EM_JS(void, openAgainAt, (const char* script, std::size_t size, double frame), {
    Module['openAgainAt'](HEAPU8.slice(script, script + size), frame);
    throw 'unwind';
});

EM_JS(void, toggleKeyCard, (), {
    if (Module['toggleKeyCard']) Module['toggleKeyCard']();
});

// What the page can see of the run: frames shown, characters put into the
// type-ahead buffer and read from it, the polls since the last read that
// found no key, whether it is paused and the number of the frame shown.
EM_JS(void, reportProgress, (unsigned framesShown, unsigned charactersTyped, unsigned charactersRead, unsigned idlePolls,
                             bool paused, double frame), {
    Module['progress'] = {framesShown: framesShown, charactersTyped: charactersTyped,
                          charactersRead: charactersRead, idlePolls: idlePolls, paused: paused, frame: frame};
});

// Paused or going on, at the frame shown; paused, with the keys that lead
// to it, for a link that opens there.
EM_JS(void, showTimeMoved, (bool paused, double frame, const char* keys, std::size_t size), {
    if (Module['timeMoved']) Module['timeMoved'](paused, frame, paused ? HEAPU8.slice(keys, keys + size) : null);
});

EM_JS(void, showSeekPastEnd, (double asked, double last), {
    if (Module['seekPastEnd']) Module['seekPastEnd'](asked, last);
});

namespace web {

namespace {

using platform::Machine;

// A move in time the page asks for (its keys, buttons and timeline). Going
// back may start the program again, which ends the program where it is
// (startAgain): the moves are made at its next poll or wait, in the order
// they came, never in the page's own event handlers.
enum class Move : std::uint8_t { togglePause, stepForward, stepBack, seek };

struct TimeMove {
    Move move = Move::togglePause;
    std::uint64_t frame = 0;  // of a seek
};

struct State {
    // The canvas's pixels: the machine's shown picture when canvasCurrent.
    CanvasPixels canvas{};
    bool canvasCurrent = false;
    bool frameSincePoll = false;
    PageSession session;
    std::array<platform::Pad, pagePads> gamepads{};
    platform::Pad screenKeys{};
    // More than a key's repeat brings in one animation frame; more are dropped.
    std::array<TimeMove, 8> moves{};
    std::size_t movesWaiting = 0;
};

// Constructed on first use, which is the program's first video or console
// call or the page's first key; the heap needs none of it.
State& state()
{
    static State instance;
    return instance;
}

void askToMove(TimeMove move)
{
    State& s = state();
    if (s.movesWaiting < s.moves.size()) s.moves[s.movesWaiting++] = move;
}

void makeMoves(State* s)
{
    platform::Session* session = &platform::session();
    std::size_t count = std::exchange(s->movesWaiting, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const TimeMove move = s->moves[i];
        switch (move.move) {
        case Move::togglePause:
            platform::togglePause(session);
            break;
        case Move::stepForward:
            platform::stepForward(session);
            break;
        case Move::stepBack:
            platform::stepBack(session);
            break;
        case Move::seek:
            platform::seekTo(session, move.frame);
            break;
        }
    }
}

// The keys that bring a fresh start to the frame shown: the script while it
// plays, else the session's history.
std::string keysToHere(const platform::Session* s)
{
    bool scriptPlays = s->playbackState == platform::PlaybackState::playing && s->script;
    return scriptPlays ? *s->script : platform::historyScript(s->history);
}

void report(const platform::Session* s)
{
    reportProgress(static_cast<unsigned>(s->framesShown), static_cast<unsigned>(s->charactersTyped),
                   static_cast<unsigned>(s->charactersRead), static_cast<unsigned>(s->idlePolls), s->paused,
                   static_cast<double>(platform::frameShownNow(s)));
}

// The frame last drawn into the canvas: display memory may already hold the
// next one.
void downloadScreenshot(const Machine* m)
{
    std::vector<std::uint8_t> file = framePng(m->shown.pixels.data(), &m->shown.dac);
    downloadPicture(file.data(), file.size());
}

// A key of the page's keyboard or of its on-screen controls; false when it
// is left to the browser.
bool applyPageKey(Machine* m, const PageKey* key)
{
    using platform::KeyAction;
    platform::KeyMeaning meaning = mapPageKey(key);
    switch (meaning.action) {
    case KeyAction::none:
        return false;
    case KeyAction::keystrokes:
        platform::typeKeys(&platform::session(), m, &meaning);
        break;
    case KeyAction::programBreak:
        m->breakPending = true;
        break;
    case KeyAction::toggleFullScreen:
        toggleFullScreen();
        break;
    case KeyAction::screenshot:
        downloadScreenshot(m);
        break;
    case KeyAction::toggleRecording:
    case KeyAction::toggleRecordingWithGif:  // the page makes no GIF: as F9
        toggleRecording();
        break;
    case KeyAction::toggleKeyCard:
        toggleKeyCard();
        break;
    case KeyAction::toggleSelectionMark:
        break;  // not the page's key (pageOwnKeys): F2 reaches the program, which ignores it
    case KeyAction::held:
        break;
    case KeyAction::togglePause:
        askToMove({Move::togglePause});
        break;
    case KeyAction::stepForward:
        askToMove({Move::stepForward});
        break;
    case KeyAction::stepBack:
        askToMove({Move::stepBack});
        break;
    case KeyAction::fastForward:
        break;  // the page plays at the browser's pace
    }
    return true;
}

void present(State* s, Machine* m)
{
    Rows rows = updateCanvas(m->display.data(), &m->dac, &m->shown, s->canvasCurrent, &s->canvas);
    if (!noRows(rows)) platform::keepShownPicture(m);
    s->canvasCurrent = true;
    drawPicture(s->canvas.data(), pictureWidth, pictureHeight, rows.first, rows.end - rows.first);
}

// What one of the page's gamepads or its on-screen keys hold at `now`, which
// the page polls each animation frame: a held control repeats as a held key
// does, and its keystrokes go where the keyboard's would.
void typeHeld(platform::Pad* pad, platform::PadControls held, double now)
{
    platform::TypeAhead typed;
    platform::typeHeldControls(pad, held, pageMilliseconds(now), &typed);
    platform::typeKeys(&platform::session(), &platform::machine(), &typed);
}

}  // namespace

}  // namespace web

// A keydown of the canvas (the page listens, shell.html): the key and code
// as KeyboardEvent names them, and its modifiers and repeat as the bits
// keyDownOf reads. 1 when it is taken: the page must not also scroll, move
// the focus or the like.
extern "C" EMSCRIPTEN_KEEPALIVE int pageKeyDown(const char* key, const char* code, unsigned bits)
{
    web::PageKey pressed = web::keyDownOf(key, code, bits);
    return web::applyPageKey(&platform::machine(), &pressed) ? 1 : 0;
}

// The page's on-screen controls: a press of the key named as KeyboardEvent
// names it ("1", " ", "Escape"), taken as that key of the keyboard is.
extern "C" EMSCRIPTEN_KEEPALIVE void pressPageKey(const char* key)
{
    web::PageKey pressed{key, ""};
    web::applyPageKey(&platform::machine(), &pressed);
}

// Place `index` of navigator.getGamepads(), of the standard layout.
extern "C" EMSCRIPTEN_KEEPALIVE void holdGamepad(unsigned index, unsigned pressed, int x, int y, double now)
{
    auto& s = web::state();
    if (index < web::pagePads) web::typeHeld(&s.gamepads[index], web::standardPadControls(pressed, x, y), now);
}

// The on-screen keys held, by their names run together ("1t").
extern "C" EMSCRIPTEN_KEEPALIVE void holdScreenKeys(const char* keys, double now)
{
    auto& s = web::state();
    web::typeHeld(&s.screenKeys, web::screenKeyControls(keys), now);
}

// The page's screenshot button: the frame last shown, as F12 takes it.
extern "C" EMSCRIPTEN_KEEPALIVE void savePageScreenshot() { web::downloadScreenshot(&platform::machine()); }

// The page's Record button, as F9.
extern "C" EMSCRIPTEN_KEEPALIVE void togglePageRecording() { web::toggleRecording(); }

// The program has ended: a recording under way is offered, with its GIF.
extern "C" EMSCRIPTEN_KEEPALIVE void endPageRecording() { web::endRecording(); }

// The page's timeline and its link's frame: the frame numbered `frame` (0
// the first shown), paused there. Before the program has shown a frame it is
// done at once, so that none before it is seen.
extern "C" EMSCRIPTEN_KEEPALIVE void seekPage(double frame)
{
    constexpr double mostFrames = 1.8e19;  // within std::uint64_t
    auto wanted = static_cast<std::uint64_t>(frame > 0 ? (frame < mostFrames ? frame : mostFrames) : 0);
    web::askToMove({web::Move::seek, wanted});
    if (platform::session().framesShown == 0) web::makeMoves(&web::state());
}

// A key script from the page (a file opened, the page's link), a piece at a
// time, and then played (`play` 1) or only checked; 0 when it does not parse.
extern "C" EMSCRIPTEN_KEEPALIVE void takePageScript(const char* bytes, std::size_t size)
{
    web::takeScriptBytes(&web::state().session, bytes, size);
}

extern "C" EMSCRIPTEN_KEEPALIVE int playPageScript(int play)
{
    return web::playHandedOver(&web::state().session, play != 0) ? 1 : 0;
}

namespace platform {

using web::state;

void videoModeChanged(Machine* m)
{
    auto& s = state();
    if (inGraphicsMode(m)) {
        web::present(&s, m);
    } else {
        // What a screenshot then shows is the black canvas.
        m->shown.pixels.fill(0);
        m->shown.dac.fill(0);
        s.canvasCurrent = false;
        blankPicture();
    }
}

void presentFrame(Machine* m)
{
    auto& s = state();
    if (inGraphicsMode(m)) web::present(&s, m);
    web::recordingFrameShown(m);
    s.frameSincePoll = true;
    Session* now = &session();
    web::report(now);
    if (now->paused) {
        std::string keys = web::keysToHere(now);
        showTimeMoved(true, static_cast<double>(frameShownNow(now)), keys.data(), keys.size());
    }
    waitForAnimationFrame();
}

// A loop that polls without showing frames still lets the page run, and
// sees its later stores into display memory; on the way to a frame sought,
// unseen, it does not wait.
void pollEvents(Machine* m)
{
    auto& s = state();
    if (!s.frameSincePoll && !session().seekTarget) {
        if (inGraphicsMode(m)) web::present(&s, m);
        waitForAnimationFrame();
    }
    s.frameSincePoll = false;
    web::makeMoves(&s);
}

void waitForEvents(Machine*)
{
    waitForAnimationFrame();
    web::makeMoves(&state());
}

void endOnBreak() { web::endOnBreak(); }

// With no exceptions to start the program again by, the page starts again:
// a playing script from its text, a live session from its history. Called
// only from the program's own poll or wait (makeMoves), which openAgainAt
// ends.
void startAgain(Session* s)
{
    std::string keys = web::keysToHere(s);
    web::stopRecordingBeforeLeaving();
    openAgainAt(keys.data(), keys.size(), static_cast<double>(*s->seekTarget));
    __builtin_trap();  // openAgainAt does not return
}

void tellOfSession(const Session* session, SessionNews news)
{
    switch (news) {
    case SessionNews::keysTyped:
        web::report(session);
        break;
    case SessionNews::keyRead:
    case SessionNews::pollWithoutKey:
        web::report(session);
        web::recordingPolled();
        break;
    case SessionNews::playbackPlayedOut:
    case SessionNews::playbackStopped:
    case SessionNews::playbackTakenOver:
        web::playbackEnded(session);
        break;
    case SessionNews::timeMoved:
        // Paused, the page is told at the frame the program waits at (presentFrame).
        web::report(session);
        if (!session->paused) showTimeMoved(false, static_cast<double>(frameShownNow(session)), nullptr, 0);
        break;
    case SessionNews::seekPastEnd:
        web::report(session);
        showSeekPastEnd(static_cast<double>(session->seekMissed.value_or(0)), static_cast<double>(frameShownNow(session)));
        break;
    }
}

}  // namespace platform
