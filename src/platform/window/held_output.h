// Standard error held back while SDL starts. SDL tries one video driver after
// another, and one that fails can write lines of its own (libwayland:
// "XDG_RUNTIME_DIR is invalid"): they are passed on as they were once a
// window can open, and otherwise handed back, to go into the one line that
// says why none can.
#pragma once

#include <cstdio>
#include <string>

namespace window {

struct HeldOutput {
    int original = -1;  // standard error's own descriptor, while held
    std::FILE* held = nullptr;
};

// Where standard error cannot be held (no temporary file), it is left as it is.
HeldOutput holdStandardError();

// Standard error as it was, with what was held written to it when `passOn`;
// otherwise what was held is returned (at most `keep` bytes of it).
std::string releaseStandardError(HeldOutput* output, bool passOn, std::size_t keep = 1000);

}  // namespace window
