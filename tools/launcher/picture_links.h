// A private folder for a run with pictures named alone: the program reads
// obj16.pcx and obj16bg.pcx from the folder it runs in, so the folder holds
// the two names as symbolic links to the files chosen. It is made with
// mkdtemp (mode 0700, a name no one else has) in $XDG_RUNTIME_DIR, or else
// $TMPDIR or /tmp, and removed when the program ends. POSIX.
#pragma once

#include "install_layout.h"

#include <filesystem>
#include <string>

namespace launch {

struct LinkFolder {
    std::filesystem::path folder;  // empty when problem says why not
    std::string problem;
};

// The folder with a link for each picture that files has (an empty path gets
// none).
LinkFolder makeLinkFolder(const PictureFiles& files);

// Removes the folder's links and the folder once this process has ended,
// and the program that it becomes by exec: a child of its own session
// waits for it and then removes them. Nothing is left to remove when the
// child cannot be started; the folder stays then, and the line says so.
std::string removeWhenEnded(const std::filesystem::path& folder);

}  // namespace launch
