// A key script played to the program as a live session goes on: each key
// waits for the poll the script says, as the capture tool's run hands them
// out, so the frames are those of the capture tool's run of the same script.
// The steps come from the script's text, read a byte at a time as it plays
// (a long recording costs no more than its text), or from the steps a caller
// hands over one after another. Depends on: key_script.
#pragma once

#include "platform/key_script.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The next step of a script; nothing once it is over.
using KeySteps = std::function<std::optional<KeyStep>()>;

struct Playback {
    KeySteps steps;
    std::uint32_t pauseLeft = 0;      // polls that still find no key
    std::optional<std::uint8_t> key;  // the key after them
    bool over = false;
};

// Checks a script's text whole; the reason in `error` when it does not parse.
bool scriptParses(const std::string& script, std::string* error);

// The steps of a script's text, parsed as they are asked for. Nothing for a
// script that does not parse, with the reason in `error`: the whole text is
// checked before any of it plays.
std::optional<Playback> playbackOf(std::string script, std::string* error);
Playback playbackOfSteps(KeySteps steps);

enum class Played { noKey, key, over };

// One poll of the program: no key yet, a key waiting (until it is taken), or
// the script is over.
Played pollPlayback(Playback* playback);
// The key waiting; only after pollPlayback found one.
std::uint8_t takePlayedKey(Playback* playback);

}  // namespace platform
