#include "platform/window/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace window {

namespace {

// The signals the window catches or ignores, as a program started afresh
// has them: ended by the usual signals, and by a pipe or a file size limit
// where it does not say otherwise.
constexpr int signalsAsUsual[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGCHLD};

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

bool startChild(ChildProcess* child, const std::filesystem::path& program, const std::vector<std::string>& arguments,
                std::string* why)
{
    *child = ChildProcess{};
    std::FILE* errors = std::tmpfile();
    if (!errors) {
        *why = std::string("no file for its messages: ") + std::strerror(errno);
        return false;
    }
    // Its standard error only, not another descriptor of it in this child or the next.
    fcntl(fileno(errors), F_SETFD, FD_CLOEXEC);
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, fileno(errors), STDERR_FILENO);
    // A process group of its own: Ctrl-C in the terminal, or the terminal
    // closing, ends the window but not a GIF half made.
    sigset_t none, usual;
    sigemptyset(&none);
    sigemptyset(&usual);
    for (int signal : signalsAsUsual) sigaddset(&usual, signal);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &usual);

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t id = 0;
    int failure = posix_spawn(&id, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (failure != 0) {
        std::fclose(errors);
        *why = "cannot start " + program.string() + ": " + std::strerror(failure);
        return false;
    }
    child->id = id;
    child->errors = errors;
    return true;
}

std::optional<ChildEnd> childEnded(ChildProcess* child)
{
    if (child->id <= 0) return ChildEnd{};
    int status = 0;
    pid_t ended = waitpid(child->id, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) return std::nullopt;
    child->id = -1;
    if (ended < 0) return ChildEnd{-1, 0};  // reaped unseen: only where SIGCHLD is ignored
    if (WIFSIGNALED(status)) return ChildEnd{0, WTERMSIG(status)};
    return ChildEnd{WEXITSTATUS(status), 0};
}

std::string lastErrorLine(const ChildProcess* child, std::size_t most)
{
    if (!child->errors) return {};
    std::FILE* file = child->errors;
    std::fflush(file);
    if (std::fseek(file, 0, SEEK_END) != 0) return {};
    long size = std::ftell(file);
    long from = size > static_cast<long>(most) ? size - static_cast<long>(most) : 0;
    if (size <= 0 || std::fseek(file, from, SEEK_SET) != 0) return {};
    std::string text(static_cast<std::size_t>(size - from), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    return lastLine(text);
}

void releaseChild(ChildProcess* child)
{
    if (child->errors) std::fclose(child->errors);
    // One still at work is reaped by the system once the window has ended.
    *child = ChildProcess{};
}

}  // namespace window
