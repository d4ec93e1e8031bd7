#include "platform/window/playback.h"

#include "platform/platform.h"

#include "platform/utf8_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace window {

namespace {

// The name a person knows the file by; a name UTF-8 cannot hold is not shown.
std::string shownName(const std::filesystem::path& path)
{
    try {
        std::u8string name = path.filename().u8string();
        return std::string(name.begin(), name.end());
    } catch (const std::exception&) {
        return "a file whose name cannot be shown";
    }
}

void startStep(Playback* playback)
{
    playback->pauseLeft = playback->next < playback->steps.size() ? playback->steps[playback->next].pausePolls : 0;
}

}  // namespace

std::optional<Playback> loadPlayback(const std::filesystem::path& path, std::string* failure)
{
    Playback playback;
    playback.name = shownName(path);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        *failure = "cannot play " + playback.name + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *failure = "cannot read " + playback.name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    platform::KeyScriptParser parser;
    char piece[4096];
    while (file) {
        file.read(piece, sizeof piece);
        for (std::streamsize i = 0; i < file.gcount(); ++i) {
            if (auto step = platform::takeKeyByte(&parser, piece[i])) playback.steps.push_back(*step);
        }
        if (!parser.error.empty()) break;
    }
    if (file.bad()) {
        *failure = "cannot read " + playback.name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (auto pause = platform::endKeyScript(&parser)) playback.steps.push_back(*pause);
    if (!parser.error.empty()) {
        *failure = "cannot play " + playback.name + ": " + parser.error;
        return std::nullopt;
    }
    playback.playing = true;
    startStep(&playback);
    return playback;
}

Playback requestedPlayback()
{
    const char* requested = std::getenv(playVariable);
    if (!requested || !*requested) return {};
    std::string failure;
    std::optional<Playback> playback = loadPlayback(platform::pathFromUtf8(requested), &failure);
    if (!playback) {
        std::fprintf(stderr, "spritedemo: %s\n", failure.c_str());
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
        if (playback->next == playback->steps.size()) break;
        if (playback->steps[playback->next].character) return PlayedPoll::key;
        ++playback->next;  // a pause at the end, now spent
        startStep(playback);
    }
    stopPlayback(playback);
    playback->played = true;
    return PlayedPoll::over;
}

std::uint8_t playedKey(const Playback* playback) { return *playback->steps[playback->next].character; }

std::uint8_t takePlayedKey(Playback* playback)
{
    std::uint8_t character = playedKey(playback);
    ++playback->next;
    startStep(playback);
    return character;
}

void stopPlayback(Playback* playback)
{
    playback->playing = false;
    playback->steps.clear();
    playback->steps.shrink_to_fit();
    playback->next = 0;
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
