#include "platform/recording.h"

namespace platform {

void startRecording(Recorder* recorder)
{
    recorder->recording = true;
    std::string rebuild = writtenScript(recorder->keysSinceStart);
    // Marked only where there is a scene to rebuild, so that a recording
    // from the start stays readable by builds that know no \s.
    if (!rebuild.empty()) rebuild += "\\s";
    recorder->recorded = {std::move(rebuild), 0};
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
    if (recorder->recording) notePollWithoutKey(&recorder->recorded);
}

void noteKeyRead(Recorder* recorder, std::uint8_t character)
{
    noteKeyRead(&recorder->keysSinceStart, character);
    if (recorder->recording) noteKeyRead(&recorder->recorded, character);
}

}  // namespace platform
