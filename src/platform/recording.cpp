#include "platform/recording.h"

namespace platform {

void startRecording(Recorder* recorder)
{
    recorder->recording = true;
    recorder->recorded = {writtenScript(recorder->keysSinceStart), 0};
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
