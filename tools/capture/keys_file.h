// A --keys-file, played as it is read: whatever its length, the tool holds
// one piece of it at a time.
#pragma once

#include "platform/key_script.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace capture {

// What ends a run on its keys file: it cannot be read (status 1), or it holds
// a bad escape (a usage error, status 2).
struct KeysFileError : std::runtime_error {
    KeysFileError(const std::string& message, bool usage) : std::runtime_error(message), usage(usage) {}
    bool usage;
};

struct KeysFile {
    int descriptor = -1;
    bool standardInput = false;
    std::string name;  // as the messages say it
    platform::KeyScriptParser parser;
    std::vector<char> piece;
    std::size_t at = 0;       // the next byte of the piece to parse
    bool ended = false;       // nothing comes after the piece
    bool finished = false;    // the steps are all given
};

// Opens it ("-" is standard input). Throws KeysFileError.
void openKeysFile(KeysFile* keys, const std::filesystem::path& path);

// Reads the whole script ahead of the run, each step to `each`, and starts
// again at its beginning, so that a bad escape is found before anything is
// written and the steps' frames are known. False where the file cannot be
// read again (a pipe longer than a piece): only the steps of its first piece
// went to `each`, and the rest is checked as it plays. Throws KeysFileError.
bool readAhead(KeysFile* keys, const std::function<void(const platform::KeyStep&)>& each);

// The next step, nothing at the end of the script. Throws KeysFileError.
std::optional<platform::KeyStep> nextKeyStep(KeysFile* keys);

void closeKeysFile(KeysFile* keys);

}  // namespace capture
