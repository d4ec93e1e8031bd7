#include "platform/picture_file/output_file.h"

#include "platform/utf8_path.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picture_file {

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

// An existing file opened for writing as it is: a pipe or a device.
int openDirect(const std::filesystem::path& name)
{
#ifdef _WIN32
    return _wopen(name.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
#else
    return open(name.c_str(), O_WRONLY | O_CLOEXEC);
#endif
}

// The names of the temporary files not yet committed, for a signal handler
// to remove: copies in fixed places, each marked in use only once complete.
// Enough for the capture tool's GIF and a PNG frame on each of its threads;
// a place is claimed with an atomic exchange, which a signal handler may
// read, so that threads never share one.
using NameCharacter = std::filesystem::path::value_type;
constexpr std::size_t heldNames = 72;
constexpr std::size_t longestHeldName = 4096;
NameCharacter heldName[heldNames][longestHeldName];
constexpr int slotFree = 0, slotClaimed = 1, slotInUse = 2;
std::atomic<int> heldState[heldNames];
static_assert(std::atomic<int>::is_always_lock_free);

// Held before the file is made, so that no signal comes between the two;
// the name is this process's own, so removing it before it exists is safe.
void hold(OutputFile* file)
{
    const auto& name = file->temporary.native();
    if (name.size() >= longestHeldName) return;  // not removed on a signal; written all the same
    for (std::size_t slot = 0; slot < heldNames; ++slot) {
        int expected = slotFree;
        if (!heldState[slot].compare_exchange_strong(expected, slotClaimed)) continue;
        std::copy(name.begin(), name.end(), heldName[slot]);
        heldName[slot][name.size()] = 0;
        heldState[slot].store(slotInUse);
        file->held = static_cast<int>(slot);
        return;
    }
}

void letGo(OutputFile* file)
{
    if (file->held >= 0) heldState[file->held].store(slotFree);
    file->held = -1;
}

// Threads between holding a name and making its file. A signal handler on
// another thread waits for them, so that no file is made after it looked;
// the thread itself takes no signal meanwhile, so never waits for itself.
std::atomic<int> making{0};
std::atomic<bool> removing{false};

// A new temporary file under a name held, or -1 with errno.
int makeHeld(OutputFile* file)
{
#ifndef _WIN32
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
#endif
    ++making;
    int descriptor = -1;
    if (removing) {
        errno = EINTR;  // the process is ending
    } else {
        hold(file);
        descriptor = createNew(file->temporary);
        if (descriptor < 0) letGo(file);
    }
    --making;
#ifndef _WIN32
    int error = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
#endif
    return descriptor;
}

// A symbolic link's file, through every link in a chain. A loop stays a
// link, for opening it to report.
std::filesystem::path followLinks(std::filesystem::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code failure;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, failure))) return path;
        std::filesystem::path named = std::filesystem::read_symlink(path, failure);
        if (failure) return path;
        path = named.is_absolute() ? named : path.parent_path() / named;
    }
    return path;
}

[[noreturn]] void failed(OutputFile* file, int error)
{
    discardOutput(file);
    throw OutputError("cannot write " + file->path.string() + ": " + std::strerror(error));
}

// Hidden, in the folder of the file it becomes (a rename does not cross file
// systems), and made anew: O_EXCL never writes through a name that is there.
void createTemporary(OutputFile* file, const std::filesystem::path& folder, const std::filesystem::path& name)
{
    std::string base(".");
    base += name.filename().string();
    base += '.';
    base += std::to_string(getpid());
    base += '.';
    for (int attempt = 0;; ++attempt) {
        file->temporary = folder / platform::pathFromUtf8(base + std::to_string(attempt));
        file->descriptor = makeHeld(file);
        if (file->descriptor >= 0) return;
        if (errno != EEXIST || attempt == 100) {
            file->temporary.clear();
            failed(file, errno);
        }
    }
}

// The written file closed; a failure to close is one to write.
void closeWritten(OutputFile* file)
{
    int descriptor = std::exchange(file->descriptor, -1);
    if (descriptor >= 0 && close(descriptor) != 0) failed(file, errno);
}

// `from` put under `to` where nothing is there: 0, EEXIST where something
// is, or why it cannot be.
int moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), 0)) return 0;
    switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
        return ENOSPC;
    default:
        return EACCES;
    }
#else
#ifdef __linux__
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // Where the file system cannot do it in one step (NFS): a second name,
    // which link never puts over anything, then the first one let go.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
#endif
}

}  // namespace

void openOutput(OutputFile* file, const std::filesystem::path& path)
{
    file->path = path;
    file->target = followLinks(path);
    const std::filesystem::path& target = file->target;
    std::error_code failure;
    std::filesystem::file_status status = std::filesystem::status(target, failure);
    if (failure && failure != std::errc::no_such_file_or_directory) failed(file, failure.value());
    if (std::filesystem::is_directory(status)) failed(file, EISDIR);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        file->descriptor = openDirect(target);
        if (file->descriptor < 0) failed(file, errno);
        return;
    }
    createTemporary(file, target.parent_path(), target);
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
    closeWritten(file);
    if (file->temporary.empty()) return;  // written directly
    // Over the file it replaces, on Windows too.
    std::error_code renamed;
    std::filesystem::rename(file->temporary, file->target, renamed);
    if (renamed) failed(file, renamed.value());
    letGo(file);
    file->temporary.clear();
}

void discardOutput(OutputFile* file)
{
    if (file->descriptor >= 0) close(file->descriptor);
    file->descriptor = -1;
    std::error_code ignored;
    if (!file->temporary.empty()) std::filesystem::remove(file->temporary, ignored);
    letGo(file);
    file->temporary.clear();
}

void openNewOutput(OutputFile* file, const std::filesystem::path& folder, const std::string& like)
{
    file->path = folder / platform::pathFromUtf8(like);
    file->target = file->path;
    createTemporary(file, folder, file->path);
}

bool commitNewOutput(OutputFile* file, const std::filesystem::path& name)
{
    file->path = name;
    file->target = name;
    closeWritten(file);
    int error = moveWithoutReplacing(file->temporary, name);
    if (error == EEXIST) return false;
    if (error != 0) failed(file, error);
    letGo(file);
    file->temporary.clear();
    return true;
}

void writeWholeFile(const std::filesystem::path& path, const std::uint8_t* bytes, std::size_t count)
{
    OutputFile file;
    openOutput(&file, path);
    writeOutput(&file, bytes, count);
    commitOutput(&file);
}

void removeTemporaryFiles()
{
    removing = true;
    while (making > 0) {
    }
    for (std::size_t slot = 0; slot < heldNames; ++slot) {
#ifdef _WIN32
        if (heldState[slot].load() == slotInUse) _wunlink(heldName[slot]);
#else
        if (heldState[slot].load() == slotInUse) unlink(heldName[slot]);
#endif
    }
}

}  // namespace picture_file
