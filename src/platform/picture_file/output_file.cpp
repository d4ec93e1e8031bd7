#include "output_file.h"

#include "platform/utf8_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace capture {

namespace {

// A new file of that name for writing, or -1 with errno: never one that is
// there already, and not inherited by another program.
int createNew(const std::filesystem::path& name)
{
#ifdef _WIN32
    // Bytes as they are (no line-end translation) and a name in any script.
    return _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
    return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

[[noreturn]] void failed(OutputFile* file, int error)
{
    discardOutput(file);
    throw OutputError("cannot write " + file->path.string() + ": " + std::strerror(error));
}

}  // namespace

void openOutput(OutputFile* file, const std::filesystem::path& path)
{
    file->path = path;
    // Hidden, beside the final name (a rename does not cross file systems),
    // and made anew: O_EXCL never writes through a name that is there.
    std::filesystem::path folder = path.parent_path();
    std::string base(".");
    base += path.filename().string();
    base += '.';
    base += std::to_string(getpid());
    base += '.';
    for (int attempt = 0;; ++attempt) {
        file->temporary = folder / platform::pathFromUtf8(base + std::to_string(attempt));
        file->descriptor = createNew(file->temporary);
        if (file->descriptor >= 0) return;
        if (errno != EEXIST || attempt == 100) {
            file->temporary.clear();
            failed(file, errno);
        }
    }
}

void writeOutput(OutputFile* file, const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        // In pieces that any C library's write takes (Windows' counts in an int).
        auto written = write(file->descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(count, 1 << 30)));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) failed(file, written < 0 ? errno : ENOSPC);
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void commitOutput(OutputFile* file)
{
    int descriptor = file->descriptor;
    file->descriptor = -1;
    if (close(descriptor) != 0) failed(file, errno);
    // Over a file of that name, on Windows too.
    std::error_code renamed;
    std::filesystem::rename(file->temporary, file->path, renamed);
    if (renamed) failed(file, renamed.value());
    file->temporary.clear();
}

void discardOutput(OutputFile* file)
{
    if (file->descriptor >= 0) close(file->descriptor);
    file->descriptor = -1;
    std::error_code ignored;
    if (!file->temporary.empty()) std::filesystem::remove(file->temporary, ignored);
    file->temporary.clear();
}

void writeWholeFile(const std::filesystem::path& path, const std::uint8_t* bytes, std::size_t count)
{
    OutputFile file;
    openOutput(&file, path);
    writeOutput(&file, bytes, count);
    commitOutput(&file);
}

}  // namespace capture
