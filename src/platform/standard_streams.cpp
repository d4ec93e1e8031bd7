// Standard input, output and error, open before anything else is. A program
// started with one of them closed would otherwise hand that number to the
// next file it opens (a GIF, the X connection), and its messages would be
// written into that file. Run as a constructor, ahead of the static
// initialisers of C++, so that nothing of ours has opened a file before.
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

[[gnu::constructor(101)]] void openStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, the ones below being open.
        int opened = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != stream) std::_Exit(127);
    }
}

}  // namespace
