// Playing a recorded session back live: the keys of a key script (the
// notation F9 writes and the capture tool replays), each handed to the
// program at the poll the script says, as the headless backend hands them,
// so the window shows the very frames of the capture tool's replay. At the
// end of the script the keyboard takes over.
//
// The spritedemo command (or on Windows the .exe's own command line) names
// the file in SPRITEDEMO_PLAY ("-": the standard input); the program itself
// reads no command line.
// Depends on: key_script.
#pragma once

#include "platform/key_rules.h"
#include "platform/key_script.h"
#include "platform/window/play_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace window {

inline constexpr const char* playVariable = "SPRITEDEMO_PLAY";

struct Playback {
    std::string name;    // the file's name, as the title and the notice show it
    std::string script;  // the file's text, checked whole
    std::size_t at = 0;  // the next byte of it to play
    bool scriptEnded = false;
    platform::KeyScriptParser parser;
    std::optional<platform::KeyStep> step;  // the step under way; none: the script is over
    std::uint32_t pauseLeft = 0;            // polls that still find no key before its key
    bool playing = false;
    bool played = false;  // it ran to its end and the keyboard took over
};

// The script of the file (play_file.h), whole, ready to play; nothing, with
// the reason in `failure`, when it cannot be read or holds a bad escape.
std::optional<Playback> loadPlayback(const std::filesystem::path& path, std::string* failure);

// The playback SPRITEDEMO_PLAY asks for, loaded; none when it asks for none.
// A file that cannot be played ends the process with one line on standard
// error and status 2 (a usage error), before any window opens.
Playback requestedPlayback();

enum class PlayedPoll {
    noKey,  // a poll the script says finds none
    key,    // the next key waits: playedKey() says which
    over,   // the script has ended: from this poll on the keyboard plays
};

// One poll of the keyboard while playing.
PlayedPoll pollPlayback(Playback* playback);
std::uint8_t playedKey(const Playback* playback);
// Hands the waiting key over and moves on to the next step.
std::uint8_t takePlayedKey(Playback* playback);
// Esc or the end: the rest of the script is not played.
void stopPlayback(Playback* playback);

// What of a key press reaches the program while a playback is on: Esc, which
// ends the playback and then the program, and nothing else.
platform::KeyMeaning keysDuringPlayback(Playback* playback, const platform::KeyMeaning& keys);

// "Playing NAME" while it plays, to show over the picture; empty after.
std::string playingNotice(const Playback& playback);

// The window's title with what the playback is doing: "TITLE - playing
// NAME", then "TITLE - NAME played, live".
std::string titleWithPlayback(std::string title, const Playback& playback);

}  // namespace window
