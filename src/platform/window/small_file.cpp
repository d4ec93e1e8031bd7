/*
 * Reads a file or the standard input whole, up to a limit, and reports the outcome as a status
 * with a reason instead of throwing it. A named path is first checked to be a regular file, then
 * opened, and both sources end in the same bounded loop. That loop takes at most one byte more
 * than the limit, which is how a text that just fits is told from one that is too long.
 */
#include "platform/window/small_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace window {

namespace {

std::string kindOf(std::filesystem::file_type type)
{
    using std::filesystem::file_type;
    switch (type) {
    case file_type::directory: return "it is a folder";
    case file_type::fifo: return "it is a FIFO";
    case file_type::character: return "it is a character device";
    case file_type::block: return "it is a block device";
    case file_type::socket: return "it is a socket";
    default: return "it is not a regular file";
    }
}

SmallFile failed(SmallFile::Status status, std::string why) { return {status, {}, std::move(why)}; }

SmallFile bounded(std::string text, std::size_t limit)
{
    // A text of exactly `limit` bytes is accepted; the extra byte readBounded may take is what
    // trips this test.
    if (text.size() > limit) {
        return failed(SmallFile::Status::tooLong, "it is longer than " + std::to_string(limit) + " bytes");
    }
    return {SmallFile::Status::read, std::move(text), {}};
}

// What the descriptor gives to its end, one byte past the limit at most:
// only as much memory as there is text.
SmallFile readBounded(int descriptor, std::size_t limit)
{
    std::string text;
    char piece[65536];
    while (text.size() <= limit) {
        // With a limit of 10, the first read asks for 11 bytes. If 11 come, the loop ends and the
        // text is refused; if 10 come, one more byte is asked for, and only the end of the input
        // lets the text through.
        std::size_t wanted = std::min(sizeof piece, limit + 1 - text.size());
        auto got = read(descriptor, piece, static_cast<unsigned>(wanted));
        // A signal broke off the read before it gave anything, so it is tried again rather than
        // reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(SmallFile::Status::unreadable, std::strerror(errno));
        // Zero bytes mean the end. A short read does not, as a pipe may deliver its text in
        // pieces, so the loop goes on after one.
        if (got == 0) break;
        text.append(piece, static_cast<std::size_t>(got));
    }
    return bounded(std::move(text), limit);
}

#ifndef _WIN32
std::filesystem::file_type typeOf(mode_t mode)
{
    using std::filesystem::file_type;
    if (S_ISREG(mode)) return file_type::regular;
    if (S_ISDIR(mode)) return file_type::directory;
    if (S_ISFIFO(mode)) return file_type::fifo;
    if (S_ISCHR(mode)) return file_type::character;
    if (S_ISBLK(mode)) return file_type::block;
    if (S_ISSOCK(mode)) return file_type::socket;
    return file_type::unknown;
}
#endif

}  // namespace

SmallFile readSmallFile(const std::filesystem::path& path, std::size_t limit)
{
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before `error`, which can be set for a missing path as well. Links are followed, so a
    // link to nothing counts as missing too.
    if (status.type() == std::filesystem::file_type::not_found) return failed(SmallFile::Status::missing, {});
    if (error) return failed(SmallFile::Status::unreadable, error.message());
    // Refused before opening, since opening a FIFO or a device can block or have effects of its
    // own.
    if (status.type() != std::filesystem::file_type::regular) {
        return failed(SmallFile::Status::notRegular, kindOf(status.type()));
    }
#ifdef _WIN32
    // Bytes as they are, and a name in any script.
    int descriptor = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) return failed(SmallFile::Status::unreadable, std::strerror(errno));
#else
    // Without blocking: the node may have been swapped for a FIFO since it
    // was looked at, and what was opened is looked at again.
    int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return failed(SmallFile::Status::unreadable, std::strerror(errno));
    struct stat opened {};
    // This looks at the descriptor, not the path, so the answer holds for the very file that is
    // read below, whatever happens to the name meanwhile.
    if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(descriptor);
        return failed(SmallFile::Status::notRegular, kindOf(typeOf(opened.st_mode)));
    }
#endif
    SmallFile file = readBounded(descriptor, limit);
    close(descriptor);
    return file;
}

SmallFile readStandardInput(std::size_t limit)
{
#ifdef _WIN32
    _setmode(0, _O_BINARY);  // no end at ^Z, no carriage return dropped
#endif
    // Descriptor 0 belongs to the process and is left open, unlike the one readSmallFile opens and
    // closes itself.
    return readBounded(0, limit);
}

}  // namespace window
