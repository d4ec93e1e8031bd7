#include "platform/window/playback.h"

#include "platform/platform.h"
#include "platform/problem_line.h"
#include "platform/utf8_path.h"

#include <cstdlib>

namespace window {

namespace {

// Parses on to the next step of the script, which was checked whole.
void nextStep(Playback* playback)
{
    playback->step.reset();
    while (playback->at < playback->script.size()) {
        if (auto step = platform::takeKeyByte(&playback->parser, playback->script[playback->at++])) {
            playback->step = step;
            break;
        }
    }
    if (!playback->step && !playback->scriptEnded) {
        playback->scriptEnded = true;
        playback->step = platform::endKeyScript(&playback->parser);  // a pause at the end
    }
    playback->pauseLeft = playback->step ? playback->step->pausePolls : 0;
}

}  // namespace

std::optional<Playback> loadPlayback(const std::filesystem::path& path, std::string* failure)
{
    PlayFile file = readPlayFile(path);
    if (!file.script) {
        *failure = file.failure;
        return std::nullopt;
    }
    Playback playback;
    playback.name = file.name;
    playback.script = std::move(*file.script);
    // Checked with the parser alone: its steps are made again as it plays.
    platform::KeyScriptParser check;
    for (char byte : playback.script) platform::takeKeyByte(&check, byte);
    platform::endKeyScript(&check);
    if (!check.error.empty()) {
        *failure = "cannot play " + playback.name + ": " + check.error;
        return std::nullopt;
    }
    playback.playing = true;
    nextStep(&playback);
    return playback;
}

Playback requestedPlayback()
{
    const char* requested = std::getenv(playVariable);
    if (!requested || !*requested) return {};
    std::string failure;
    std::optional<Playback> playback = loadPlayback(platform::pathFromUtf8(requested), &failure);
    if (!playback) {
        platform::writeProblemLine(failure);
        std::exit(2);
    }
    return std::move(*playback);
}

PlayedPoll pollPlayback(Playback* playback)
{
    if (!playback->playing) return PlayedPoll::over;
    for (;;) {
        if (playback->pauseLeft > 0) {
            --playback->pauseLeft;
            return PlayedPoll::noKey;
        }
        if (!playback->step) break;
        if (playback->step->character) return PlayedPoll::key;
        nextStep(playback);  // a pause at the end, now spent
    }
    stopPlayback(playback);
    playback->played = true;
    return PlayedPoll::over;
}

std::uint8_t playedKey(const Playback* playback) { return *playback->step->character; }

std::uint8_t takePlayedKey(Playback* playback)
{
    std::uint8_t character = playedKey(playback);
    nextStep(playback);
    return character;
}

void stopPlayback(Playback* playback)
{
    playback->playing = false;
    playback->script.clear();
    playback->script.shrink_to_fit();
    playback->at = 0;
    playback->step.reset();
    playback->pauseLeft = 0;
}

platform::KeyMeaning keysDuringPlayback(Playback* playback, const platform::KeyMeaning& keys)
{
    if (!playback->playing || keys.action != platform::KeyAction::keystrokes) return keys;
    for (std::size_t i = 0; i < keys.count; ++i) {
        if (keys.keystrokes[i].character == platform::escapeKey) {
            stopPlayback(playback);
            platform::KeyMeaning escape;
            escape.action = platform::KeyAction::keystrokes;
            escape.count = 1;
            escape.keystrokes[0] = keys.keystrokes[i];
            return escape;
        }
    }
    return {};
}

std::string playingNotice(const Playback& playback)
{
    return playback.playing ? "Playing " + playback.name : std::string();
}

std::string titleWithPlayback(std::string title, const Playback& playback)
{
    if (playback.playing) return title + " - playing " + playback.name;
    if (playback.played) return title + " - " + playback.name + " played, live";
    return title;
}

}  // namespace window
