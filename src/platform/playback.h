// A key script played to the program as a live session goes on: each key
// waits for the poll the script says, as the headless backend hands them
// out, so the frames are those of the capture tool's run of the same
// script. The text is read a byte at a time as it plays: a long recording
// costs no more than its text. Depends on: key_script.
#pragma once

#include "platform/key_script.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct Playback {
    std::string script;
    std::size_t at = 0;  // the next byte of the script to read
    KeyScriptParser parser;
    std::uint32_t pauseLeft = 0;      // polls that still find no key
    std::optional<std::uint8_t> key;  // the key after them
    bool over = false;
};

// Nothing for a script that does not parse, with the reason in `error`:
// the whole text is checked before any of it plays.
std::optional<Playback> playbackOf(std::string script, std::string* error);

enum class Played { noKey, key, over };

// One poll of the program: no key yet, a key waiting (until it is taken), or
// the script is over and the keys are the keyboard's again.
Played pollPlayback(Playback* playback);
// The key waiting; only after pollPlayback found one.
std::uint8_t takePlayedKey(Playback* playback);

}  // namespace platform
