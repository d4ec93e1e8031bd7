// A session's keys recorded as a key script, for the backends that record
// (F9 in the window and the page). A recording starts from the scene as it
// was when it began: it opens with every key the program had read since it
// started, one a poll, which bring a fresh start to that scene, then \s, the
// mark of the recording's own start (none when no key came before it), and
// goes on with the keys read each at the poll that read it, \pN; for the N
// polls between that found none. Depends on: key_script.
#pragma once

#include "platform/key_script.h"

#include <cstdint>
#include <string>

namespace platform {

struct Recorder {
    KeyScriptWriter keysSinceStart;  // without pauses
    bool recording = false;
    KeyScriptWriter recorded;
};

void startRecording(Recorder* recorder);
// The script recorded; the recorder goes on noting the keys since the start.
std::string stopRecording(Recorder* recorder);

// Each poll the program makes: one that found no key, or the key it read.
void notePollWithoutKey(Recorder* recorder);
void noteKeyRead(Recorder* recorder, std::uint8_t character);

}  // namespace platform
