// Xlib calls its I/O error handler when the connection to the X server
// breaks; the handler must not return. Xlib's own one prints its lines and
// calls exit, whose handlers then use the broken connection. Its default
// handler of protocol errors calls exit too, from inside Xlib.
#include "platform/window/display_lost.h"

#include "platform/problem_line.h"
#include "platform/window/user_files.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstring>
#include <string>

#include <unistd.h>

namespace window {

namespace {

Display* watchedOn = nullptr;
Window watched = None;
bool watchedGone = false;
XErrorHandler protocolErrors = nullptr;  // Xlib's, for every other error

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
    // Files need no display: the user's go first.
    finishUserFiles();
    const char* name = display ? XDisplayString(display) : nullptr;
    const std::string line = platform::problemLine(std::string("the X display \"") + (name ? name : "") +
                                                   "\" was lost (the X server ended or the connection to it broke)\n");
    say(line.c_str());
    _exit(1);
}

int protocolError(Display* display, XErrorEvent* error)
{
    // The requests SDL and its renderer make on the window (and what hangs
    // on it) between its destruction and the program's end.
    if (error->resourceid == watched && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        watchedGone = true;
    }
    if (watchedGone) return 0;
    return protocolErrors ? protocolErrors(display, error) : 0;
}

}  // namespace

void endWhenDisplayIsLost()
{
    // A write to the broken connection must fail and reach the handler, not
    // end the process by SIGPIPE before it.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(displayLost);
}

void watchWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedOn = info.info.x11.display;
    watched = info.info.x11.window;
    watchedGone = false;
    XErrorHandler previous = XSetErrorHandler(protocolError);
    if (previous != protocolError) protocolErrors = previous;
}

void windowLetGo()
{
    if (!watchedOn) return;
    // The errors of SDL's last requests on a window that was already gone.
    XSync(watchedOn, False);
    watchedOn = nullptr;
    watched = None;
}

bool windowDestroyed(const SDL_Event* event)
{
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11 || watched == None) return false;
    const XEvent& raw = message->msg.x11.event;
    if (raw.type != DestroyNotify || raw.xdestroywindow.window != watched) return false;
    watchedGone = true;
    return true;
}

bool windowGone() { return watchedGone; }

}  // namespace window
