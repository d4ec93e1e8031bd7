/*
 * Encodes frames as an animated GIF in memory through giflib, as a yardstick for the encoder under
 * test. The header and global colour table go out first, then for each frame a control block and
 * the rectangle that differs from the frame before. giflib hands its output to append, which
 * collects it in the vector that peerGif returns. At least one frame is needed, since the palette
 * is read from frames[0].
 */
#include "gif_peer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace bench {

namespace {

constexpr int width = platform::pictureWidth;
constexpr int height = platform::pictureHeight;

int append(GifFileType* file, const GifByteType* bytes, int length)
{
    // UserData is the pointer given to EGifOpen. giflib takes a returned count other than length
    // as a failed write.
    auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

}  // namespace

std::vector<std::uint8_t> peerGif(std::vector<headless::ShownFrame>& frames)
{
    std::vector<std::uint8_t> out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, append, &error);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        // Widens 6-bit components to 8 bits by repeating the top two bits at the bottom, so 63
        // becomes 255 and 32 becomes 130.
        auto widen = [&](int c) { return static_cast<GifByteType>((frames[0].palette[i * 3 + c] << 2) | (frames[0].palette[i * 3 + c] >> 4)); };
        colours[i] = {widen(0), widen(1), widen(2)};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, width, height, 8, 0, map);
    GifFreeMapObject(map);
    const std::uint8_t* before = nullptr;
    for (auto& frame : frames) {
        std::uint8_t* now = frame.pixels.data();
        int left = 0, top = 0, right = width - 1, bottom = height - 1;
        if (before) {
            // An inside-out box, so the first differing pixel sets all four edges: a lone change
            // at (10, 20) gives a 1 x 1 rectangle there.
            left = width, top = height, right = -1, bottom = -1;
            for (int y = 0; y < height; ++y) {
                if (std::memcmp(now + y * width, before + y * width, width) == 0) continue;
                for (int x = 0; x < width; ++x) {
                    if (now[y * width + x] == before[y * width + x]) continue;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
            // Nothing changed: one pixel is still written, so that the frame keeps its share of
            // the time.
            if (right < 0) left = top = right = bottom = 0;
        }
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = 2;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType controlBytes[4];
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(EGifGCBToExtension(&control, controlBytes)),
                         controlBytes);
        EGifPutImageDesc(file, left, top, right - left + 1, bottom - top + 1, false, nullptr);
        for (int y = top; y <= bottom; ++y) {
            EGifPutLine(file, now + y * width + left, right - left + 1);
        }
        before = now;
    }
    EGifCloseFile(file, &error);
    return out;
}

}  // namespace bench
