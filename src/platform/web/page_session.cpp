#include "platform/web/page_session.h"

#include "platform/platform.h"
#include "platform/problem_line.h"
#include "platform/web/frame_gif.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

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

// A recording's GIF goes into the page's memory a part at a time as it is
// made, so that the program's own stays small however long the recording.
EM_JS(void, keepGifPart, (const std::uint8_t* bytes, std::size_t size), {
    (Module['gifParts'] = Module['gifParts'] || []).push(HEAPU8.slice(bytes, bytes + size));
});

// Its last part: the GIF offered, its parts, or none (null) when frames of
// it went by unseen.
EM_JS(void, offerGif, (const std::uint8_t* bytes, std::size_t size, bool made), {
    var parts = Module['gifParts'] || [];
    Module['gifParts'] = [];
    parts.push(HEAPU8.slice(bytes, bytes + size));
    if (Module['offerGif']) Module['offerGif'](made ? parts : null);
});

namespace web {

namespace {

enum class GifStage : std::uint8_t {
    none,
    beforeFirstPoll,  // recording: the frame shown last is the GIF's first
    recording,
    untilNextPoll,  // stopped: the frames shown until the next poll are the GIF's last
};

struct RecordingGif {
    GifStage stage = GifStage::none;
    GifAnimation animation;
    std::vector<std::uint8_t> firstPixels;  // before the first poll; none before the program's first frame
    platform::Palette firstRegisters{};
    std::uint64_t first = 0;  // the number of the GIF's first frame among those the session has shown
    std::uint64_t next = 0;   // and of the frame it takes next
    bool skipped = false;     // a frame went by unseen
};

// The page shows one recording at a time.
RecordingGif recordingGif;

void keepFirstFrame(RecordingGif* gif, const platform::Machine* m)
{
    gif->firstPixels.assign(m->display.begin(), m->display.begin() + platform::pictureBytes);
    gif->firstRegisters = m->dac;
    gif->first = platform::frameShownNow(&platform::session());
}

void addFrame(RecordingGif* gif, const std::uint8_t* pixels, const platform::Palette* registers)
{
    constexpr std::size_t partBytes = 1 << 16;
    addGifFrame(&gif->animation, pixels, registers);
    std::vector<std::uint8_t>& out = gif->animation.file.out;
    if (out.size() < partBytes) return;
    keepGifPart(out.data(), out.size());
    out.clear();
}

void beginGif(RecordingGif* gif)
{
    gif->stage = GifStage::recording;
    gif->skipped |= gif->firstPixels.empty();
    if (!gif->skipped) addFrame(gif, gif->firstPixels.data(), &gif->firstRegisters);
    gif->next = gif->first + 1;
    gif->firstPixels = {};
}

void finishRecordingGif(RecordingGif* gif)
{
    std::vector<std::uint8_t> rest = finishGif(&gif->animation);
    const bool made = !gif->skipped;
    *gif = RecordingGif{};
    offerGif(rest.data(), rest.size(), made);
}

void startRecordingGif()
{
    RecordingGif* gif = &recordingGif;
    if (gif->stage == GifStage::untilNextPoll) finishRecordingGif(gif);
    *gif = RecordingGif{};
    gif->stage = GifStage::beforeFirstPoll;
    if (platform::session().framesShown > 0) keepFirstFrame(gif, &platform::machine());
}

void stopRecordingGif()
{
    RecordingGif* gif = &recordingGif;
    if (gif->stage == GifStage::beforeFirstPoll) beginGif(gif);
    gif->stage = GifStage::untilNextPoll;
}

}  // namespace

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
        stopRecordingGif();
    } else {
        platform::startRecording(recorder);
        startRecordingGif();
    }
    showRecording(recorder->recording);
}

void stopRecordingBeforeLeaving()
{
    if (platform::session().recorder.recording) toggleRecording();
    recordingGif = RecordingGif{};  // the page leaves: no GIF to offer
}

void endRecording()
{
    if (platform::session().recorder.recording) toggleRecording();
    RecordingGif* gif = &recordingGif;
    if (gif->stage == GifStage::untilNextPoll) finishRecordingGif(gif);
}

// Frames shown again (paused, or taken back a frame) are the GIF's already;
// one taken back comes out of it, as it comes out of the recording; taken
// back to before the recording's start, the recording starts there.
void recordingFrameShown(const platform::Machine* m)
{
    RecordingGif* gif = &recordingGif;
    if (gif->stage == GifStage::none || gif->skipped) return;
    if (gif->stage == GifStage::beforeFirstPoll) return keepFirstFrame(gif, m);
    const std::uint64_t frame = platform::frameShownNow(&platform::session());
    if (frame < gif->first) {
        gif->animation = {};
        keepFirstFrame(gif, m);
        beginGif(gif);
        return;
    }
    for (; gif->next > frame + 1; --gif->next) gif->skipped |= !takeBackGifFrame(&gif->animation);
    if (frame == gif->next) {
        addFrame(gif, m->display.data(), &m->dac);
        ++gif->next;
    }
    gif->skipped |= frame > gif->next;
}

void recordingPolled()
{
    RecordingGif* gif = &recordingGif;
    if (gif->stage == GifStage::beforeFirstPoll) beginGif(gif);
    if (gif->stage == GifStage::untilNextPoll) finishRecordingGif(gif);
}

}  // namespace web
