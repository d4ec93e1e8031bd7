/*
 * Hands the page's frames to picture_file's writer, whose state lives in the caller's
 * GifAnimation, so frames go in by display order and finishGif comes last.
 */
#include "platform/web/frame_gif.h"

#include <utility>

namespace web {

void addGifFrame(GifAnimation* gif, const std::uint8_t* pixels, const platform::Palette* registers)
{
    picture_file::addGifFrame(&gif->file, pixels, *registers);
}

bool takeBackGifFrame(GifAnimation* gif) { return picture_file::takeBackGifFrame(&gif->file); }

std::vector<std::uint8_t> finishGif(GifAnimation* gif)
{
    picture_file::finishGif(&gif->file);
    // Taken before the reset below, which would discard it.
    std::vector<std::uint8_t> file = std::move(gif->file.out);
    *gif = GifAnimation{};
    return file;
}

}  // namespace web
