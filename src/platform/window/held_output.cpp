/*
 * Points the standard error descriptor, not just the stream, at a temporary file, so lines that
 * libraries write directly are caught too. A successful hold needs one release, which restores the
 * descriptor and closes the file.
 */
#include "platform/window/held_output.h"

#include <algorithm>

#include <unistd.h>

namespace window {

HeldOutput holdStandardError()
{
    HeldOutput output;
    std::fflush(stderr);
    output.held = std::tmpfile();
    if (!output.held) return output;
    output.original = dup(STDERR_FILENO);
    if (output.original >= 0 && dup2(fileno(output.held), STDERR_FILENO) >= 0) return output;
    // A default result, with original at -1, makes the later release do nothing.
    if (output.original >= 0) close(output.original);
    std::fclose(output.held);
    return {};
}

std::string releaseStandardError(HeldOutput* output, bool passOn, std::size_t keep)
{
    std::string kept;
    if (output->original < 0) return kept;
    // Buffered text must reach the temporary file before the descriptor is switched back.
    std::fflush(stderr);
    dup2(output->original, STDERR_FILENO);
    close(output->original);
    std::rewind(output->held);
    char chunk[512];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, output->held)) {
        if (passOn) {
            std::fwrite(chunk, 1, n, stderr);
        } else if (kept.size() < keep) {
            kept.append(chunk, std::min(n, keep - kept.size()));
        }
    }
    std::fclose(output->held);
    *output = {};
    return kept;
}

}  // namespace window
