#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace capture {

namespace {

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
        file->temporary = folder / (base + std::to_string(attempt));
        file->descriptor = open(file->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
        ssize_t written = write(file->descriptor, bytes, count);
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
    if (std::rename(file->temporary.c_str(), file->path.c_str()) != 0) failed(file, errno);
    file->temporary.clear();
}

void discardOutput(OutputFile* file)
{
    if (file->descriptor >= 0) close(file->descriptor);
    file->descriptor = -1;
    if (!file->temporary.empty()) unlink(file->temporary.c_str());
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
