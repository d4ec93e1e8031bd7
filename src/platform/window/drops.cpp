#include "platform/window/drops.h"

#include <SDL.h>

namespace window {

// SDL stops offering to take drops (XdndAware on X11, DragAcceptFiles on
// Windows) once neither kind of drop is wanted.
void refuseDrops()
{
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
}

}  // namespace window
