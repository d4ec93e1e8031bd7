/*
 * Drives the session's recorder from the keys and makes sure a finished script is either on the
 * disk or held in `unwritten`. Both toggles share one path and differ only in whether a clip is
 * started afterwards. At the end of the program finishRecording stops what still runs and makes
 * one last attempt to write.
 */
#include "platform/window/session_recording.h"

#include "platform/problem_line.h"
#include "platform/session.h"
#include "platform/window/clips.h"
#include "platform/window/frame_log.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace window {

namespace {

// Written, or kept in memory for F9 to try again (and the end of the
// program): a session is not thrown away because the disk was full.
WrittenFile writeRecording(SessionRecording* recording, std::string script)
{
    WrittenFile file = writeNewPicturesFile(".keys", false, std::vector<std::uint8_t>(script.begin(), script.end()));
    if (file.failure.empty()) {
        // Cleared only once the file is written, so a failed retry loses nothing.
        recording->unwritten.reset();
        logEvent("recorded " + file.path.string());
    } else {
        recording->unwritten = std::move(script);
    }
    return file;
}

// With `clips`, a recording written is made a GIF too.
FileReport reportOf(const WrittenFile& file, Clips* clips)
{
    if (!file.failure.empty()) {
        std::string note = "recording kept, not written: " + file.failure + "; F9 tries again";
        return {note, note, true};
    }
    // Reached only when the script was written, since the clip is made from that file; the report
    // is then the clip's own.
    if (clips) return startClip(clips, file.path, captureTool());
    return {"recording saved in " + file.path.string(), "Recording saved: " + file.path.filename().string(), false};
}

FileReport toggle(SessionRecording* recording, Clips* clips)
{
    // The order gives a key press one meaning: end what is running, else write what was kept, else
    // start. A press that succeeds in writing a kept recording starts no new one; that takes
    // another press.
    if (platform::session().recorder.recording) {
        return reportOf(writeRecording(recording, platform::stopRecording(&platform::session().recorder)), clips);
    }
    // The kept text is passed as a copy, because writeRecording clears or replaces `unwritten`
    // while it works.
    if (recording->unwritten) return reportOf(writeRecording(recording, *recording->unwritten), clips);
    platform::startRecording(&platform::session().recorder);
    logEvent("recording");
    return {};
}

}  // namespace

FileReport toggleRecording(SessionRecording* recording) { return toggle(recording, nullptr); }

FileReport toggleRecordingWithGif(SessionRecording* recording, Clips* clips) { return toggle(recording, clips); }

void finishRecording(SessionRecording* recording)
{
    // The stopped script is put where a kept one would be, so both take the same way out below. A
    // recording starts in toggle only when none is kept, so none is overwritten here.
    if (platform::session().recorder.recording) recording->unwritten = platform::stopRecording(&platform::session().recorder);
    if (!recording->unwritten) return;
    std::string failure = writeRecording(recording, *recording->unwritten).failure;
    if (!failure.empty()) platform::writeProblemLine("the recording is lost: " + failure);
}

}  // namespace window
