// What the window's renderer draws each frame: display memory through the
// colour registers, magnified to the 4:3 rectangle it is shown in.
#pragma once

#include "platform/window/colours.h"
#include "platform/window/geometry.h"
#include "platform/window/magnify.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace window {

struct PresentTextures {
    SDL_Texture* picture = nullptr;    // 320 x 200, scaled nearest: only when magnified cannot be had
    SDL_Texture* magnified = nullptr;  // the picture at the size shown, copied pixel for pixel
    Size magnifiedSize{};
    Magnification plan;
    PixelOrder order = PixelOrder::argb;  // of both textures' pixels
    std::vector<std::uint32_t> colours;   // the picture as 32-bit pixels
};

// SDL's texture format for pixels of that order.
Uint32 textureFormat(PixelOrder order);

// False, with SDL's error, when the picture's texture cannot be made.
bool createPresentTextures(SDL_Renderer* renderer, PresentTextures* textures);
void destroyPresentTextures(PresentTextures* textures);

// Draws the picture into `shown` (not empty); the textureLimit (0 for none)
// bounds the whole-number magnification.
void drawPicture(SDL_Renderer* renderer, PresentTextures* textures, const std::uint8_t* display, const Palette* dac,
                 Rectangle shown, Size textureLimit);

}  // namespace window
