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
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Recorder {
    KeyScriptWriter keysSinceStart;  // without pauses
    bool recording = false;
    KeyScriptWriter recorded;
    std::uint64_t polls = 0;      // noted so far
    std::uint64_t startedAt = 0;  // the poll the recording under way started at
};

// Every poll of a session since the program started, as the steps of a key
// script: what takes the program back to any frame it has shown.
struct History {
    std::vector<KeyStep> steps;
    std::uint32_t pause = 0;  // polls since the last key that found none
    std::uint64_t polls = 0;
};

void notePoll(History* history, std::optional<std::uint8_t> key);
// The history as a key script, which plays the program to where it is.
std::string historyScript(const History& history);

// The recorder as it would stand had the session gone as `history` says:
// for a session taken back to a frame it showed before, which goes on from
// there. A recording under way keeps its start, or starts at the end of the
// history when that lies before it.
void rebuildRecorder(Recorder* recorder, const History& history);

void startRecording(Recorder* recorder);
// The script recorded; the recorder goes on noting the keys since the start.
std::string stopRecording(Recorder* recorder);

// Each poll the program makes: one that found no key, or the key it read.
void notePollWithoutKey(Recorder* recorder);
void noteKeyRead(Recorder* recorder, std::uint8_t character);

}  // namespace platform
