#include "platform/playback.h"

#include <memory>
#include <utility>

namespace platform {

namespace {

// The next step, or the end of the script.
void nextStep(Playback* playback)
{
    std::optional<KeyStep> step = playback->steps ? playback->steps() : std::nullopt;
    if (!step) {
        playback->over = true;
        playback->key.reset();
        playback->steps = nullptr;  // lets go of the script
        return;
    }
    playback->pauseLeft = step->pausePolls;
    playback->key = step->character;
}

// A script's text, parsed a byte at a time as its steps are asked for.
struct ScriptText {
    std::string script;
    std::size_t at = 0;  // the next byte to read
    KeyScriptParser parser;
    bool ended = false;
};

std::optional<KeyStep> nextStepOf(ScriptText* text)
{
    while (text->at < text->script.size()) {
        if (std::optional<KeyStep> step = takeKeyByte(&text->parser, text->script[text->at++])) return step;
    }
    if (text->ended) return std::nullopt;
    text->ended = true;
    return endKeyScript(&text->parser);  // a pause at the end, if any
}

}  // namespace

bool scriptParses(const std::string& script, std::string* error)
{
    // Checked byte by byte, keeping none of the steps.
    KeyScriptParser check;
    for (char byte : script) takeKeyByte(&check, byte);
    endKeyScript(&check);
    if (check.error.empty()) return true;
    if (error) *error = std::move(check.error);
    return false;
}

std::optional<Playback> playbackOf(std::string script, std::string* error)
{
    if (!scriptParses(script, error)) return std::nullopt;
    auto text = std::make_shared<ScriptText>();
    text->script = std::move(script);
    return playbackOfSteps([text] { return nextStepOf(text.get()); });
}

Playback playbackOfSteps(KeySteps steps)
{
    Playback playback;
    playback.steps = std::move(steps);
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
