// The page's recordings and playbacks: F9 and the Record button record the
// keys as the window does, and a script opened or given in the page's link
// is handed to the session (platform/session.h), which plays it at the polls
// it says, then the keyboard takes over. The page shows what goes on
// (shell.html), and makes a recording's GIF. Depends on: platform_common.
#pragma once

#include "platform/session.h"

#include <cstddef>
#include <string>

namespace web {

struct PageSession {
    std::string handedOver;  // a script's bytes from the page, not yet played
};

// A piece of a script the page hands over, and then the whole of it: with
// `play`, played from the next poll on; without, only checked. False, and
// the page told why, for a script that does not parse.
void takeScriptBytes(PageSession* session, const char* bytes, std::size_t size);
bool playHandedOver(PageSession* session, bool play);

// A break (Ctrl-C or Ctrl-Break of the keyboard, or of a script) ends the
// program where the keys are polled, with the display left as it is, as
// main's status 0. The page is built without C++ exceptions (their runtime
// and unwinding code were a twentieth of its download), so it ends through
// exit, which the page takes as it takes main's return; nothing of the
// program's is left to be done at a break.
[[noreturn]] void endOnBreak();

// The page is told when a script it handed over stops playing, with the
// frames shown by then: those of the capture tool's run of the script.
void playbackEnded(const platform::Session* session);

// F9 or the Record button: the session's recorder started, or stopped and
// what it recorded offered to the page.
void toggleRecording();

// A recording under way is stopped and offered before the page leaves.
void stopRecordingBeforeLeaving();

// The program has ended: a recording under way is stopped and offered, and
// its GIF made at once.
void endRecording();

// A recording's GIF is made in the page from the frames it shows
// (frame_gif.h), from the frame shown at the recording's first poll to the
// frame shown at the first poll after it, as the capture tool's GIF of the
// recording runs from its \s to its end: the page is told each frame shown
// and each poll. Offered to the page once made; a recording some of whose
// frames went by unseen (a seek) has none.
void recordingFrameShown(const platform::Machine* m);
void recordingPolled();

}  // namespace web
