// A file that appears under its name only when it is complete: written to a
// temporary file beside it, renamed over the name at the end, removed if
// anything fails, so that a full disk or a file size limit leaves no damaged
// file under the final name (and an earlier one of that name as it was).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace capture {

// What cannot be written, and why: "cannot write x.gif: No space left on device".
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OutputFile {
    std::filesystem::path path;
    std::filesystem::path temporary;
    int descriptor = -1;
};

// Each throws OutputError ("cannot write x.gif: Permission denied") and then
// leaves nothing behind.
void openOutput(OutputFile* file, const std::filesystem::path& path);
void writeOutput(OutputFile* file, const std::uint8_t* bytes, std::size_t count);
void commitOutput(OutputFile* file);

// Removes the temporary file of one not committed; never throws.
void discardOutput(OutputFile* file);

// A whole file at once.
void writeWholeFile(const std::filesystem::path& path, const std::uint8_t* bytes, std::size_t count);

}  // namespace capture
