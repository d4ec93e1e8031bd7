// Recording the keys in the window (F9): the session's recorder
// (platform/session.h) started and stopped, and what it recorded written into the pictures folder
// as spritedemo-YYYYMMDD-HHMMSS.keys (user_folders.h), a key script
// (platform/key_script.h) that --play and the capture tool replay. A
// recording that cannot be written (the disk full, the folder gone) is kept
// in memory: the next F9 tries again, and so does the end of the program.
// Beneath the program, which never sees F9; the recorder sees every poll it
// makes.
#pragma once

#include "platform/window/user_folders.h"

#include <optional>
#include <string>

namespace window {

struct SessionRecording {
    std::optional<std::string> unwritten;  // a finished recording that could not be written yet
};

// F9: starts a recording, or ends one and writes it; with a recording that
// could not be written, tries again to write it. "recording saved in PATH"
// for the title and "Recording saved: NAME" over the picture; when it is not
// written, "recording kept, not written: WHY; F9 tries again" for both;
// neither when a recording starts.
FileReport toggleRecording(SessionRecording* recording);

struct Clips;
// Shift+F9: the same, and a recording written is made a GIF beside it
// (clips.h), which the title and the notice then tell of.
FileReport toggleRecordingWithGif(SessionRecording* recording, Clips* clips);

// At the end: a recording under way or not yet written is written, or one
// line on standard error says it is lost. Uses nothing of SDL.
void finishRecording(SessionRecording* recording);

}  // namespace window
