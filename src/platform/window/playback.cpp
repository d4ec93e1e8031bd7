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

}  // namespace

std::optional<PlayFile> loadPlayback(const std::filesystem::path& path, std::string* failure)
{
    PlayFile playback;
    playback.name = shownName(path);
    std::string script;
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
    char piece[4096];
    while (file && script.size() <= longestPlayableScript) {
        file.read(piece, sizeof piece);
        script.append(piece, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        *failure = "cannot read " + playback.name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (script.size() > longestPlayableScript) {
        *failure = "cannot play " + playback.name + ": it is longer than " +
                   std::to_string(longestPlayableScript >> 20) + " MiB, more than any recording";
        return std::nullopt;
    }
    std::string why;
    std::optional<platform::Playback> steps = platform::playbackOf(std::move(script), &why);
    if (!steps) {
        *failure = "cannot play " + playback.name + ": " + why;
        return std::nullopt;
    }
    playback.playback = std::move(*steps);
    return playback;
}

std::optional<PlayFile> requestedPlayback()
{
    const char* requested = std::getenv(playVariable);
    if (!requested || !*requested) return std::nullopt;
    std::string failure;
    std::optional<PlayFile> playback = loadPlayback(platform::pathFromUtf8(requested), &failure);
    if (!playback) {
        std::fprintf(stderr, "spritedemo: %s\n", failure.c_str());
        std::exit(2);
    }
    return playback;
}

std::string playingNotice(const platform::Session& session)
{
    return platform::playing(&session) ? "Playing " + session.playbackName : std::string();
}

std::string titleWithPlayback(std::string title, const platform::Session& session)
{
    switch (session.playbackState) {
    case platform::PlaybackState::playing:
        return title + " - playing " + session.playbackName;
    case platform::PlaybackState::playedOut:
        return title + " - " + session.playbackName + " played, live";
    case platform::PlaybackState::none:
    case platform::PlaybackState::stopped:
        break;
    }
    return title;
}

}  // namespace window
