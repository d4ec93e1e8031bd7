/*
 * Gets a playback ready from the environment and words its state for the title and the notice.
 * Loading reads the file whole, then parses it once as a check, so a PlayScript that is handed
 * back has already parsed. The two functions that read the environment end the process on a bad
 * request, while loadPlayback only reports, leaving the choice to its caller. The wording
 * functions keep no state and read the session afresh at each call.
 */
#include "platform/window/playback.h"

#include "platform/frame_number.h"
#include "platform/platform.h"
#include "platform/problem_line.h"
#include "platform/utf8_path.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace window {

std::optional<PlayScript> loadPlayback(const std::filesystem::path& path, std::string* failure)
{
    PlayFile file = readPlayFile(path);
    if (!file.script) {
        *failure = file.failure;
        return std::nullopt;
    }
    // The name is copied but the text is moved out, as it may be many megabytes; from here on only
    // playback.script holds it.
    PlayScript playback{file.name, std::move(*file.script)};
    std::string why;
    if (!platform::scriptParses(playback.script, &why)) {
        *failure = "cannot play " + playback.name + ": " + why;
        return std::nullopt;
    }
    return playback;
}

std::optional<PlayScript> requestedPlayback()
{
    const char* requested = std::getenv(playVariable);
    // A variable set to nothing counts the same as one not set.
    if (!requested || !*requested) return std::nullopt;
    std::string failure;
    std::optional<PlayScript> playback = loadPlayback(platform::pathFromUtf8(requested), &failure);
    if (!playback) {
        platform::writeProblemLine(failure);
        std::exit(2);
    }
    return playback;
}

std::optional<std::uint64_t> requestedFrame(bool playback)
{
    const char* requested = std::getenv(atVariable);
    if (!requested || !*requested) return std::nullopt;
    std::optional<std::uint64_t> frame = platform::frameNumber(requested);
    if (!frame) {
        std::fprintf(stderr, "spritedemo: %s\n", platform::frameNumberNeeded);
        std::exit(2);
    }
    // Tested after the number itself, so a malformed value is reported as such even when there is
    // no playback either.
    if (!playback) {
        std::fprintf(stderr, "spritedemo: --at needs --play FILE.keys\n");
        std::exit(2);
    }
    return frame;
}

std::string playingNotice(const platform::Session& session)
{
    std::string frame = std::to_string(platform::frameShownNow(&session));
    // Paused during a playback must be tested before paused alone, or the recording's name would
    // never be shown. The frame number is left out while it runs.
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
    // Added after the playback's own part, giving for example "TITLE - playing a.keys - paused at
    // frame 120"; a live session that is paused gets it too.
    if (session.paused) title += " - paused at frame " + std::to_string(platform::frameShownNow(&session));
    return title;
}

}  // namespace window
