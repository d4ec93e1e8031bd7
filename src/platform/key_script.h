// The key script: the capture tool's notation for the keys of a run, which
// the window also writes when it records a live session. Characters stand
// for themselves, with the escapes \e (Esc), \xHH (any byte), \\, \pN;
// (N polls that find no key), \vN; (the notation's version, which a
// recording opens with) and \s (where a recording proper starts, after
// the keys that rebuild its scene: a GIF of it starts there; played, it is
// nothing). In the platform layer, beneath both the tool and the window, so
// that neither depends on the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The version of the notation: \vN; at the start of a recording says which
// it was written in. 2 brought \s; a script without the mark is read as it
// always was, and one of a later version than this is refused.
inline constexpr std::uint64_t keyScriptVersion = 2;

// One step of a key script: wait `pausePolls` polls that find no key, then
// type `character` (unless this is a pure pause: at the end, or at a \s).
struct KeyStep {
    std::uint32_t pausePolls = 0;
    std::optional<std::uint8_t> character;
    bool recordingStarts = false;  // a \s: the recording proper starts after the pause
};

// A key script read a byte at a time, so that a script of any length is
// played as it is read. What it holds between bytes is a few numbers.
struct KeyScriptParser {
    enum class Within { text, escape, hexHigh, hexLow, pauseNumber, pauseTooLong, versionNumber };
    Within within = Within::text;
    int high = 0;                // of \xHH, once read
    std::uint64_t polls = 0;     // of \pN; so far
    bool digits = false;         // \pN; has a digit
    std::uint32_t pause = 0;     // polls before the next key
    std::string error;           // once set, the parser takes no more
};

// The next byte of the text: a step once it completes a key. On a malformed
// escape, nothing, with the reason in `error`.
std::optional<KeyStep> takeKeyByte(KeyScriptParser* parser, char byte);
// The end of the text: the pause after the last key, if any. An escape cut
// short sets `error`.
std::optional<KeyStep> endKeyScript(KeyScriptParser* parser);

// Returns nothing for a malformed escape; `error` then says what is wrong.
std::optional<std::vector<KeyStep>> parseKeyScript(std::string_view text, std::string* error = nullptr);

// A key script as it is written while a session goes on: each key read at the
// poll that read it, after a \pN; for the N polls before it that found none.
struct KeyScriptWriter {
    std::string text;
    std::uint32_t pollsWithoutKey = 0;  // since the last key, not yet written
};

void notePollWithoutKey(KeyScriptWriter* writer);
void noteKeyRead(KeyScriptWriter* writer, std::uint8_t character);
// The text so far, with the polls since the last key as its pause.
std::string writtenScript(const KeyScriptWriter& writer);

}  // namespace platform
