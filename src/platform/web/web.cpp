// The web backend: mode 13h drawn into the page's canvas, the page's
// keyboard and on-screen keys as the DOS console, the C heap. Depends on: Emscripten (html5,
// ASYNCIFY), platform_common.
//
// The program's frame loop runs as it is. Each shown frame is drawn and then
// the program sleeps until the browser's next animation frame, so every
// frame stays up for one refresh and the page goes on taking keys.
#include "platform/colour_registers.h"
#include "platform/platform.h"
#include "platform/type_ahead.h"
#include "platform/vga_palette.h"
#include "platform/web/canvas.h"
#include "platform/web/frame_png.h"
#include "platform/web/gamepad.h"
#include "platform/web/keymap.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Module.canvas is the page's 320 x 200 canvas.
EM_JS(void, drawPicture, (const std::uint8_t* rgba, int width, int height), {
    var canvas = Module['canvas'];
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
});

// Text mode shows nothing of ours.
EM_JS(void, blankPicture, (), {
    var canvas = Module['canvas'];
    var context = canvas.getContext('2d');
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
});

EM_ASYNC_JS(void, waitForAnimationFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});

// The page names the file and hands it to the browser as a download.
EM_JS(void, downloadPicture, (const std::uint8_t* bytes, std::size_t size), {
    if (Module['downloadPng']) Module['downloadPng'](HEAPU8.slice(bytes, bytes + size));
});

EM_JS(void, toggleFullScreen, (), {
    if (Module['toggleFullScreen']) Module['toggleFullScreen']();
});

// What the page can see of the run: frames shown, characters put into the
// type-ahead buffer and read from it, and the polls since the last read
// that found no key.
EM_JS(void, reportProgress, (unsigned framesShown, unsigned charactersTyped, unsigned charactersRead, unsigned idlePolls), {
    Module['progress'] = {framesShown: framesShown, charactersTyped: charactersTyped,
                          charactersRead: charactersRead, idlePolls: idlePolls};
});

namespace web {

namespace {

struct State {
    std::array<std::uint8_t, platform::displayMemorySize> display{};
    Palette dac{};
    CanvasPixels canvas{};
    // The frame last drawn into the canvas, for a screenshot: display memory
    // may already hold the next one.
    std::array<std::uint8_t, platform::pictureBytes> shownPixels{};
    Palette shownDac{};
    bool graphics = false;
    bool breakPending = false;
    bool frameSincePoll = false;
    platform::TypeAhead typeAhead;
    std::array<platform::Pad, pagePads> gamepads{};
    platform::Pad screenKeys{};
    unsigned framesShown = 0;
    unsigned charactersTyped = 0;
    unsigned charactersRead = 0;
    unsigned idlePolls = 0;
};

void report(const State* s) { reportProgress(s->framesShown, s->charactersTyped, s->charactersRead, s->idlePolls); }

void downloadScreenshot(const State* s)
{
    std::vector<std::uint8_t> file = framePng(s->shownPixels.data(), &s->shownDac);
    downloadPicture(file.data(), file.size());
}

// A key of the page's keyboard or of its on-screen controls; false when it
// is left to the browser.
bool applyPageKey(State* s, const PageKey* key)
{
    using platform::KeyAction;
    platform::KeyMeaning meaning = mapPageKey(key);
    switch (meaning.action) {
    case KeyAction::none:
        return false;
    case KeyAction::keystrokes:
        if (unsigned typed = platform::typeKeystrokes(&s->typeAhead, &meaning)) {
            s->charactersTyped += typed;
            report(s);
        }
        break;
    case KeyAction::programBreak:
        s->breakPending = true;
        break;
    case KeyAction::toggleFullScreen:
        toggleFullScreen();
        break;
    case KeyAction::screenshot:
        downloadScreenshot(s);
        break;
    case KeyAction::toggleRecording:  // not one of the page's own keys
    case KeyAction::held:
        break;
    }
    return true;
}

EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* event, void* userData)
{
    PageKey key{event->key, event->code, event->ctrlKey != 0, event->shiftKey != 0,
                event->altKey != 0, event->metaKey != 0, event->repeat != 0};
    // When taken, the page must not also scroll, move the focus or the like.
    return applyPageKey(static_cast<State*>(userData), &key) ? EM_TRUE : EM_FALSE;
}

bool listenToKeys(State* s)
{
    if (emscripten_set_keydown_callback("#canvas", s, EM_FALSE, keyDown) == EMSCRIPTEN_RESULT_SUCCESS) return true;
    std::fputs("spritedemo: the page has no canvas to take the keys\n", stderr);
    return false;
}

// Constructed on first use, which is the program's first video or console
// call; the heap needs none of it.
State& state()
{
    static State instance;
    [[maybe_unused]] static const bool listening = listenToKeys(&instance);
    return instance;
}

void present(State* s)
{
    std::memcpy(s->shownPixels.data(), s->display.data(), platform::pictureBytes);
    s->shownDac = s->dac;
    convertFrame(s->display.data(), &s->dac, &s->canvas);
    drawPicture(s->canvas.data(), pictureWidth, pictureHeight);
}

// What one of the page's gamepads or its on-screen keys hold at `now`, which
// the page polls each animation frame: a held control repeats as a held key does.
void typeHeld(State* s, platform::Pad* pad, platform::PadControls held, double now)
{
    std::string typed = platform::typeHeldControls(pad, held, pageMilliseconds(now), &s->typeAhead);
    if (typed.empty()) return;
    s->charactersTyped += static_cast<unsigned>(typed.size());
    report(s);
}

}  // namespace

}  // namespace web

// The page's on-screen controls: a press of the key named as KeyboardEvent
// names it ("1", " ", "Escape"), taken as that key of the keyboard is.
extern "C" EMSCRIPTEN_KEEPALIVE void pressPageKey(const char* key)
{
    web::PageKey pressed{key, ""};
    web::applyPageKey(&web::state(), &pressed);
}

// Place `index` of navigator.getGamepads(), of the standard layout.
extern "C" EMSCRIPTEN_KEEPALIVE void holdGamepad(unsigned index, unsigned pressed, int x, int y, double now)
{
    auto& s = web::state();
    if (index < web::pagePads) web::typeHeld(&s, &s.gamepads[index], web::standardPadControls(pressed, x, y), now);
}

// The on-screen keys held, by their names run together ("1t").
extern "C" EMSCRIPTEN_KEEPALIVE void holdScreenKeys(const char* keys, double now)
{
    auto& s = web::state();
    web::typeHeld(&s, &s.screenKeys, web::screenKeyControls(keys), now);
}

// The page's screenshot button: the frame last shown, as F12 takes it.
extern "C" EMSCRIPTEN_KEEPALIVE void savePageScreenshot() { web::downloadScreenshot(&web::state()); }

namespace platform {

using web::state;

void setVideoMode(std::uint8_t mode)
{
    auto& s = state();
    s.graphics = mode == graphicsMode;
    if (s.graphics) {
        s.display.fill(0);
        s.dac = defaultVgaPalette();
        web::present(&s);
    } else {
        // What a screenshot then shows is the black canvas.
        s.shownPixels.fill(0);
        s.shownDac.fill(0);
        blankPicture();
    }
}

void setColourRegisters(std::uint16_t first, std::uint16_t count, const std::uint8_t* rgb)
{
    storeColourRegisters(&state().dac, first, count, rgb);
}

std::uint8_t* displayMemory() { return state().display.data(); }

void frameShown()
{
    auto& s = state();
    if (s.graphics) web::present(&s);
    ++s.framesShown;
    s.frameSincePoll = true;
    web::report(&s);
    waitForAnimationFrame();
}

bool keyWaiting()
{
    auto& s = state();
    // A loop that polls without showing frames still lets the page run, and
    // sees its later stores into display memory.
    if (!s.frameSincePoll) {
        if (s.graphics) web::present(&s);
        waitForAnimationFrame();
    }
    s.frameSincePoll = false;
    if (s.breakPending) throw ProgramBreak{};
    bool waiting = characterWaiting(&s.typeAhead);
    if (!waiting) {
        ++s.idlePolls;
        web::report(&s);
    }
    return waiting;
}

std::uint8_t readKey()
{
    auto& s = state();
    for (;;) {
        if (characterWaiting(&s.typeAhead)) {
            ++s.charactersRead;
            s.idlePolls = 0;
            web::report(&s);
            return takeCharacter(&s.typeAhead);
        }
        // Nothing comes once the keys have been broken off.
        if (s.breakPending) throw ProgramBreak{};
        waitForAnimationFrame();
    }
}

}  // namespace platform
