// The recorded session the window plays back live (the session plays it,
// platform/session.h): the file of a key script (the notation F9 writes and
// the capture tool replays), read whole and checked before the window opens,
// and what the title and the notices say of it.
//
// The spritedemo command (or on Windows the .exe's own command line) names
// the file in SPRITEDEMO_PLAY; the program itself reads no command line.
// Depends on: playback, session.
#pragma once

#include "platform/playback.h"
#include "platform/session.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace window {

inline constexpr const char* playVariable = "SPRITEDEMO_PLAY";
// The frame to open the playback at, paused (--at N).
inline constexpr const char* atVariable = "SPRITEDEMO_AT";

// Far more than any session holds (a byte or so a key), and little enough to
// hold whole: the file is checked whole before the window opens, and an
// endless one (a device, a pipe that never ends) is refused, not read for ever.
inline constexpr std::size_t longestPlayableScript = std::size_t{64} << 20;

// A file's script, checked whole, and the name the title and the notices
// give it.
struct PlayFile {
    std::string name;
    std::string script;
};

// The script of the file; nothing, with the reason in `failure`, when it
// cannot be read or holds a bad escape.
std::optional<PlayFile> loadPlayback(const std::filesystem::path& path, std::string* failure);

// The playback SPRITEDEMO_PLAY asks for, loaded; none when it asks for none.
// A file that cannot be played ends the process with one line on standard
// error and status 2 (a usage error), before any window opens.
std::optional<PlayFile> requestedPlayback();

// The frame SPRITEDEMO_AT asks for; none when it asks for none. A value
// that is not a frame number, or one without a playback, ends the process
// with one line on standard error and status 2.
std::optional<std::uint64_t> requestedFrame(bool playback);

// "Playing NAME" while it plays, "Paused: frame N" while paused, to show
// over the picture; empty when neither.
std::string playingNotice(const platform::Session& session);

// The window's title with what the playback is doing: "TITLE - playing
// NAME", then "TITLE - NAME played, live" (or "taken over, live"), and
// "paused at frame N".
std::string titleWithPlayback(std::string title, const platform::Session& session);

}  // namespace window
