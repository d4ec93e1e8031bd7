/*
 * Polls are kept in two forms: the recorder builds script text as they come, while the history
 * keeps steps that can be gone through again. Both count the polls they are given, so a position
 * in one can be held against the other. rebuildRecorder relies on this when it feeds a history
 * through the recorder's own functions.
 */
#include "platform/recording.h"

#include <algorithm>

namespace platform {

void startRecording(Recorder* recorder)
{
    recorder->recording = true;
    recorder->startedAt = recorder->polls;
    // The notation's version first: a build that reads an older one refuses
    // the file in one line rather than playing what it cannot.
    static_assert(keyScriptVersion == 2);
    std::string rebuild = writtenScript(recorder->keysSinceStart);
    // Marked only where there is a scene to rebuild.
    if (!rebuild.empty()) rebuild += "\\s";
    recorder->recorded = {"\\v2;" + rebuild, 0};
}

std::string stopRecording(Recorder* recorder)
{
    recorder->recording = false;
    std::string script = writtenScript(recorder->recorded);
    recorder->recorded = {};
    return script;
}

void notePollWithoutKey(Recorder* recorder)
{
    ++recorder->polls;
    if (recorder->recording) notePollWithoutKey(&recorder->recorded);
}

void noteKeyRead(Recorder* recorder, std::uint8_t character)
{
    ++recorder->polls;
    noteKeyRead(&recorder->keysSinceStart, character);
    if (recorder->recording) noteKeyRead(&recorder->recorded, character);
}

void notePoll(History* history, std::optional<std::uint8_t> key)
{
    ++history->polls;
    // Pauses gather until a key closes the step: two empty polls, then a key, add one step with
    // pausePolls 2 and raise polls by 3.
    if (!key) {
        ++history->pause;
        return;
    }
    history->steps.push_back({history->pause, key});
    history->pause = 0;
}

std::string historyScript(const History& history)
{
    KeyScriptWriter writer;
    for (const KeyStep& step : history.steps) {
        for (std::uint32_t i = 0; i < step.pausePolls; ++i) notePollWithoutKey(&writer);
        // notePoll stores only steps that have a key, so there is a character to read.
        noteKeyRead(&writer, *step.character);
    }
    for (std::uint32_t i = 0; i < history.pause; ++i) notePollWithoutKey(&writer);
    return writtenScript(writer);
}

void rebuildRecorder(Recorder* recorder, const History& history)
{
    bool recording = recorder->recording;
    // With startedAt 50 and a history of 30 polls, the start becomes 30.
    std::uint64_t startedAt = recording ? std::min(recorder->startedAt, history.polls) : history.polls;
    *recorder = Recorder{};
    auto notePolls = [recorder, startedAt, recording](std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; ++i) {
            // Tested before the poll is noted, so that poll falls inside the recording and
            // keysSinceStart holds just the keys before it.
            if (recording && recorder->polls == startedAt) startRecording(recorder);
            notePollWithoutKey(recorder);
        }
    };
    for (const KeyStep& step : history.steps) {
        notePolls(step.pausePolls);
        if (recording && recorder->polls == startedAt) startRecording(recorder);
        noteKeyRead(recorder, *step.character);
    }
    notePolls(history.pause);
    // A start equal to the history's whole poll count is not met above, where the test comes
    // before each poll.
    if (recording && !recorder->recording) startRecording(recorder);
}

}  // namespace platform
