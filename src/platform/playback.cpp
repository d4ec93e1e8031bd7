#include "platform/playback.h"

#include <utility>

namespace platform {

namespace {

// The next step of the script, or the end of it.
void nextStep(Playback* playback)
{
    std::optional<KeyStep> step;
    while (!step && playback->at < playback->script.size()) {
        step = takeKeyByte(&playback->parser, playback->script[playback->at++]);
    }
    if (!step) step = endKeyScript(&playback->parser);
    if (!step) {
        playback->over = true;
        playback->key.reset();
        return;
    }
    playback->pauseLeft = step->pausePolls;
    playback->key = step->character;
}

}  // namespace

std::optional<Playback> playbackOf(std::string script, std::string* error)
{
    // Checked byte by byte, keeping none of the steps.
    KeyScriptParser check;
    for (char byte : script) takeKeyByte(&check, byte);
    endKeyScript(&check);
    if (!check.error.empty()) {
        if (error) *error = std::move(check.error);
        return std::nullopt;
    }
    Playback playback;
    playback.script = std::move(script);
    nextStep(&playback);
    return playback;
}

Played pollPlayback(Playback* playback)
{
    for (;;) {
        if (playback->over) return Played::over;
        if (playback->pauseLeft > 0) {
            --playback->pauseLeft;
            return Played::noKey;
        }
        if (playback->key) return Played::key;
        nextStep(playback);  // a pause at the end, now spent
    }
}

std::uint8_t takePlayedKey(Playback* playback)
{
    std::uint8_t character = playback->key.value_or(0);
    nextStep(playback);
    return character;
}

}  // namespace platform
