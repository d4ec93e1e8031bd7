#include "platform/window/small_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#ifndef _WIN32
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
    if (text.size() > limit) {
        return failed(SmallFile::Status::tooLong, "it is longer than " + std::to_string(limit) + " bytes");
    }
    return {SmallFile::Status::read, std::move(text), {}};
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
    if (status.type() == std::filesystem::file_type::not_found) return failed(SmallFile::Status::missing, {});
    if (error) return failed(SmallFile::Status::unreadable, error.message());
    if (status.type() != std::filesystem::file_type::regular) {
        return failed(SmallFile::Status::notRegular, kindOf(status.type()));
    }
    std::string text(limit + 1, '\0');
#ifdef _WIN32
    std::ifstream file(path, std::ios::binary);
    if (!file) return failed(SmallFile::Status::unreadable, std::strerror(errno));
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad()) return failed(SmallFile::Status::unreadable, "it cannot be read");
    text.resize(static_cast<std::size_t>(file.gcount()));
#else
    // Without blocking: the node may have been swapped for a FIFO since it
    // was looked at, and what was opened is looked at again.
    int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return failed(SmallFile::Status::unreadable, std::strerror(errno));
    struct stat opened {};
    if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(descriptor);
        return failed(SmallFile::Status::notRegular, kindOf(typeOf(opened.st_mode)));
    }
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = read(descriptor, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int why = errno;
            close(descriptor);
            return failed(SmallFile::Status::unreadable, std::strerror(why));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(descriptor);
    text.resize(got);
#endif
    return bounded(std::move(text), limit);
}

}  // namespace window
