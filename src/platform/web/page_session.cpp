#include "platform/web/page_session.h"

#include "platform/console_keys.h"
#include "platform/platform.h"
#include "platform/problem_line.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

// The page's side of it, in shell.html.
EM_JS(void, showRecording, (bool on), {
    if (Module['showRecording']) Module['showRecording'](on);
});

EM_JS(void, offerRecording, (const char* script, std::size_t size), {
    if (Module['offerRecording']) Module['offerRecording'](HEAPU8.slice(script, script + size));
});

EM_JS(void, refuseScript, (const char* why), {
    if (Module['refuseScript']) Module['refuseScript'](UTF8ToString(why));
});

// The frames shown when the keyboard took over: those of the capture tool's
// run of the script.
EM_JS(void, showPlaybackEnded, (unsigned framesShown), {
    if (Module['playbackEnded']) Module['playbackEnded'](framesShown);
});

namespace web {

namespace {

void endPlayback(PageSession* session, unsigned framesShown)
{
    session->playback.reset();
    showPlaybackEnded(framesShown);
}

}  // namespace

void takeScriptBytes(PageSession* session, const char* bytes, std::size_t size)
{
    session->handedOver.append(bytes, size);
}

bool playHandedOver(PageSession* session, bool play)
{
    std::string why;
    std::optional<platform::Playback> playback = platform::playbackOf(std::exchange(session->handedOver, {}), &why);
    if (!playback) {
        refuseScript(platform::printableText(why).c_str());
        return false;
    }
    if (play) session->playback = std::move(playback);
    return true;
}

void endOnBreak() { std::exit(0); }

bool keyComes(PageSession* session, const platform::TypeAhead* keyboard, unsigned framesShown)
{
    if (session->playback) {
        switch (platform::pollPlayback(&*session->playback)) {
        case platform::Played::noKey:
            return false;
        case platform::Played::key:
            if (session->playback->key == platform::breakCharacter) endOnBreak();
            return true;
        case platform::Played::over:
            endPlayback(session, framesShown);
            break;
        }
    }
    return platform::characterWaiting(keyboard);
}

std::uint8_t takeKey(PageSession* session, platform::TypeAhead* keyboard)
{
    std::uint8_t character =
        session->playback ? platform::takePlayedKey(&*session->playback) : platform::takeCharacter(keyboard);
    platform::noteKeyRead(&session->recorder, character);
    return character;
}

bool typesKeystrokes(PageSession* session, const platform::KeyMeaning* meaning, unsigned framesShown)
{
    if (!session->playback) return true;
    for (std::size_t i = 0; i < meaning->count; ++i) {
        if (meaning->keystrokes[i].character == platform::escapeKey) {
            endPlayback(session, framesShown);
            return true;
        }
    }
    return false;
}

void toggleRecording(PageSession* session)
{
    if (session->recorder.recording) {
        std::string script = platform::stopRecording(&session->recorder);
        offerRecording(script.data(), script.size());
    } else {
        platform::startRecording(&session->recorder);
    }
    showRecording(session->recorder.recording);
}

}  // namespace web
