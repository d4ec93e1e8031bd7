// Xlib calls its I/O error handler when the connection to the X server
// breaks; the handler must not return. Xlib's own one prints its lines and
// calls exit, whose handlers then use the broken connection.
#include "platform/window/display_lost.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace window {

namespace {

void say(const char* text)
{
    for (std::size_t left = std::strlen(text); left > 0;) {
        ssize_t written = write(STDERR_FILENO, text, left);
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

int displayLost(Display* display)
{
    const char* name = display ? XDisplayString(display) : nullptr;
    say("spritedemo: the X display \"");
    say(name ? name : "");
    say("\" was lost (the X server ended or the connection to it broke)\n");
    _exit(1);
}

}  // namespace

void endWhenDisplayIsLost()
{
    // A write to the broken connection must fail and reach the handler, not
    // end the process by SIGPIPE before it.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(displayLost);
}

}  // namespace window
