#include "platform/web/page_session.h"

#include "platform/platform.h"
#include "platform/problem_line.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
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

void takeScriptBytes(PageSession* session, const char* bytes, std::size_t size)
{
    session->handedOver.append(bytes, size);
}

// Played, the session keeps the script's text: going back to a frame of it
// opens the page again with it.
bool playHandedOver(PageSession* session, bool play)
{
    std::string why;
    std::string script = std::exchange(session->handedOver, {});
    bool parses = play ? platform::startPlayback(&platform::session(), std::move(script), "", &why)
                       : platform::playbackOf(std::move(script), &why).has_value();
    if (!parses) refuseScript(platform::printableText(why).c_str());
    return parses;
}

void endOnBreak() { std::exit(0); }

void playbackEnded(const platform::Session* session)
{
    showPlaybackEnded(static_cast<unsigned>(session->framesShown));
}

void toggleRecording()
{
    platform::Recorder* recorder = &platform::session().recorder;
    if (recorder->recording) {
        std::string script = platform::stopRecording(recorder);
        offerRecording(script.data(), script.size());
    } else {
        platform::startRecording(recorder);
    }
    showRecording(recorder->recording);
}

void stopRecordingBeforeLeaving()
{
    if (platform::session().recorder.recording) toggleRecording();
}

}  // namespace web
