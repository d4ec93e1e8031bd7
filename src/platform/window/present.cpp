#include "platform/window/present.h"

#include "platform/platform.h"

#include <cstring>

namespace window {

namespace {

using platform::pictureHeight;
using platform::pictureWidth;

// SDL's OpenGL renderers make their textures GL_RGBA8 for pixels of either
// order, and Mesa's drivers keep that in the byte order R, G, B, A: an
// upload of the other order is swizzled a pixel at a time, several times
// slower than the copy this order gets (BENCHMARKS.md). Direct3D takes only
// ARGB.
PixelOrder orderFor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return PixelOrder::argb;
    const bool gl = std::strcmp(info.name, "opengl") == 0 || std::strcmp(info.name, "opengles2") == 0;
    return gl ? PixelOrder::abgr : PixelOrder::argb;
}

SDL_Texture* newTexture(SDL_Renderer* renderer, PixelOrder order, int width, int height)
{
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, textureFormat(order), SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    return texture;
}

// The magnified texture at the planned size, made again when that changes.
SDL_Texture* magnifiedTexture(SDL_Renderer* renderer, PresentTextures* t)
{
    const Size size = t->plan.size;
    if (t->magnified && t->magnifiedSize.width == size.width && t->magnifiedSize.height == size.height) {
        return t->magnified;
    }
    if (t->magnified) SDL_DestroyTexture(t->magnified);
    t->magnified = newTexture(renderer, t->order, size.width, size.height);
    t->magnifiedSize = t->magnified ? size : Size{};
    return t->magnified;
}

bool fill(SDL_Texture* texture, PresentTextures* t)
{
    void* rows = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &rows, &pitch) != 0) return false;
    if (texture == t->picture) {
        for (int y = 0; y < pictureHeight; ++y) {
            // Copied row by row because the pitch may exceed the 320 * 4 = 1280 bytes of a row.
            std::memcpy(static_cast<std::uint8_t*>(rows) + static_cast<std::size_t>(y) * pitch,
                        t->colours.data() + static_cast<std::size_t>(y) * pictureWidth, pictureWidth * sizeof(std::uint32_t));
        }
    } else {
        magnifyPicture(&t->plan, t->colours.data(), static_cast<std::uint8_t*>(rows), pitch);
    }
    SDL_UnlockTexture(texture);
    return true;
}

}  // namespace

Uint32 textureFormat(PixelOrder order)
{
    return order == PixelOrder::abgr ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888;
}

bool createPresentTextures(SDL_Renderer* renderer, PresentTextures* textures)
{
    textures->order = orderFor(renderer);
    textures->picture = newTexture(renderer, textures->order, pictureWidth, pictureHeight);
    textures->magnified = nullptr;
    textures->magnifiedSize = {};
    textures->colours.assign(static_cast<std::size_t>(pictureWidth) * pictureHeight, 0);
    return textures->picture != nullptr;
}

void destroyPresentTextures(PresentTextures* textures)
{
    if (textures->magnified) SDL_DestroyTexture(textures->magnified);
    if (textures->picture) SDL_DestroyTexture(textures->picture);
    textures->magnified = nullptr;
    textures->picture = nullptr;
}

void drawPicture(SDL_Renderer* renderer, PresentTextures* t, const std::uint8_t* display, const Palette* dac,
                 Rectangle shown, Size textureLimit)
{
    PixelColours colours = pixelColours(dac, t->order);
    convertFrame(display, &colours, reinterpret_cast<std::uint8_t*>(t->colours.data()), pictureWidth * 4);
    // Without the magnified texture the picture is scaled nearest all the
    // way: sharp, but with uneven rows and columns.
    planMagnification(&t->plan, shown, textureLimit);
    SDL_Texture* source = magnifiedTexture(renderer, t);
    if (!source || !fill(source, t)) {
        source = t->picture;
        if (!fill(source, t)) return;
    }
    SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderCopy(renderer, source, nullptr, &target);
}

}  // namespace window
