#include "platform/window/playback.h"

#include "platform/platform.h"

#include "platform/utf8_path.h"

#include <cstdint>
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
    if (!platform::scriptParses(script, &why)) {
        *failure = "cannot play " + playback.name + ": " + why;
        return std::nullopt;
    }
    playback.script = std::move(script);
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

std::optional<std::uint64_t> requestedFrame(bool playback)
{
    const char* requested = std::getenv(atVariable);
    if (!requested || !*requested) return std::nullopt;
    std::uint64_t frame = 0;
    const char* at = requested;
    for (; *at >= '0' && *at <= '9' && frame <= UINT64_MAX / 10 - 1; ++at) frame = frame * 10 + static_cast<unsigned>(*at - '0');
    if (*at != '\0') {
        std::fprintf(stderr, "spritedemo: --at needs a frame number (0 is the first frame)\n");
        std::exit(2);
    }
    if (!playback) {
        std::fprintf(stderr, "spritedemo: --at needs --play FILE.keys\n");
        std::exit(2);
    }
    return frame;
}

std::string playingNotice(const platform::Session& session)
{
    std::string frame = std::to_string(platform::frameShownNow(&session));
    if (session.paused && platform::playing(&session)) return "Paused: frame " + frame + " of " + session.playbackName;
    if (session.paused) return "Paused: frame " + frame;
    if (!platform::playing(&session)) return {};
    return "Playing " + session.playbackName + (session.fast ? " 4x" : "");
}

std::string titleWithPlayback(std::string title, const platform::Session& session)
{
    switch (session.playbackState) {
    case platform::PlaybackState::playing:
        title += " - playing " + session.playbackName;
        break;
    case platform::PlaybackState::playedOut:
        title += " - " + session.playbackName + " played, live";
        break;
    case platform::PlaybackState::takenOver:
        title += " - " + session.playbackName + " taken over, live";
        break;
    case platform::PlaybackState::none:
    case platform::PlaybackState::stopped:
        break;
    }
    if (session.paused) title += " - paused at frame " + std::to_string(platform::frameShownNow(&session));
    return title;
}

}  // namespace window
