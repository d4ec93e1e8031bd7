// The recorded session the window plays back live (the session plays it,
// platform/session.h): the file of a key script (the notation F9 writes and
// the capture tool replays), read whole and checked before the window opens,
// and what the title and the notices say of it.
//
// The spritedemo command (or on Windows the .exe's own command line) names
// the file in SPRITEDEMO_PLAY ("-": the standard input); the program itself
// reads no command line.
// Depends on: playback, session, play_file.
#pragma once

#include "platform/playback.h"
#include "platform/session.h"
#include "platform/window/play_file.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace window {

inline constexpr const char* playVariable = "SPRITEDEMO_PLAY";
// The frame to open the playback at, paused (--at N).
inline constexpr const char* atVariable = "SPRITEDEMO_AT";

// A file's script, checked whole, and the name the title and the notices
// give it.
struct PlayScript {
    std::string name;
    std::string script;
};

// The script of the file (play_file.h), checked; nothing, with the reason in
// `failure`, when it cannot be read or holds a bad escape.
std::optional<PlayScript> loadPlayback(const std::filesystem::path& path, std::string* failure);

// The playback SPRITEDEMO_PLAY asks for, loaded; none when it asks for none.
// A file that cannot be played ends the process with one line on standard
// error and status 2 (a usage error), before any window opens.
std::optional<PlayScript> requestedPlayback();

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
