// A file that appears under its name only when it is complete: written to a
// temporary file beside it, renamed over the name at the end, removed if
// anything fails, so that a full disk or a file size limit leaves no damaged
// file under the final name (and an earlier one of that name as it was).
// A new file (a screenshot, a recording) is never put over anything: it
// takes a name that is free at the moment it appears.
// A symbolic link is followed: the file it names is the one replaced, in its
// own folder. A pipe or a device is no file to replace: it is written as it
// is, as a shell's redirection would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace picture_file {

// What cannot be written, and why: "cannot write x.gif: No space left on device".
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct OutputFile {
    std::filesystem::path path;
    std::filesystem::path target;     // the file written: path, past any links
    std::filesystem::path temporary;  // empty when written directly
    int descriptor = -1;
    int held = -1;  // its place among the temporary files a signal removes
};

// Each throws OutputError ("cannot write x.gif: Permission denied") and then
// leaves nothing behind.
void openOutput(OutputFile* file, const std::filesystem::path& path);
void writeOutput(OutputFile* file, const std::uint8_t* bytes, std::size_t count);
void commitOutput(OutputFile* file);

// Removes the temporary file of one not committed; never throws.
void discardOutput(OutputFile* file);

// A new file of `folder`, written to a temporary file there, to appear under
// a name nothing has (commitNewOutput); `like` is a name it may get, for
// the temporary file's name and the messages. Throws OutputError.
void openNewOutput(OutputFile* file, const std::filesystem::path& folder, const std::string& like);

// Puts the file under `name`, in the folder it was opened for, only where
// nothing at all is (a file, a folder, a link, even a dangling one): false
// when something is, the file left for another name. What another program
// puts there at the same moment is never written over. Throws OutputError.
bool commitNewOutput(OutputFile* file, const std::filesystem::path& name);

// A whole file at once.
void writeWholeFile(const std::filesystem::path& path, const std::uint8_t* bytes, std::size_t count);

// Removes the temporary file of every output not yet committed, with only
// calls that a signal handler may make: for a program that a signal ends.
// Files that other threads are making are waited for; none is made after.
void removeTemporaryFiles();

}  // namespace picture_file
