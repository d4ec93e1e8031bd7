/*
 * Judges frames one at a time as they are shown, so that a long run need not store them.
 * checkEveryFrame returns a callback that applies the edge and texel rules to each frame, compares
 * some with the model, and adds its findings to the caller's FrameChecks. That structure is held
 * by pointer and must outlive the callback.
 */
#include "support/frame_checks.h"

#include "app/program.h"

#include <algorithm>
#include <cstring>

namespace testing_support {

std::vector<SceneObject> liveObjects()
{
    // A negative object count gives an empty list.
    return {scene.objects, scene.objects + std::max<std::int16_t>(scene.objectCount, 0)};
}

namespace {

void fault(FrameChecks* checks, const std::string& what)
{
    // Every fault is counted, but only the first five keep their text, so a badly broken run stays
    // readable.
    ++checks->faultCount;
    if (checks->faults.size() < 5) checks->faults.push_back("frame " + std::to_string(checks->frames) + ": " + what);
}

std::string objectsText(const std::vector<SceneObject>& objects)
{
    std::string text;
    for (const SceneObject& o : objects) {
        text += " {" + std::to_string(o.x) + ", " + std::to_string(o.depth) + ", " + std::to_string(o.height) + ", " +
                std::to_string(o.frame) + "}";
    }
    return text;
}

}  // namespace

std::function<void(const headless::ShownFrame&)> checkEveryFrame(FrameChecks* checks)
{
    // Built once, here, so the bank must be filled before this call. Index 0 stays unmarked
    // because it is transparent: a 0 on the screen passes only where the background has 0 too.
    std::array<bool, 256> texel{};
    for (const auto& sprite : checks->bank) {
        for (std::uint8_t value : sprite) texel[value] = value != 0;
    }
    return [checks, texel](const headless::ShownFrame& shown) {
        const std::uint8_t* frame = shown.pixels.data();
        const std::uint8_t* background = checks->background.data();
        // Row 0, and rows 184 to 199, as whole rows.
        if (std::memcmp(frame, background, 320) != 0) fault(checks, "row 0 differs from the background");
        if (std::memcmp(frame + 184 * 320, background + 184 * 320, 16 * 320) != 0)
            fault(checks, "rows 184 to 199 differ from the background");
        for (int y = 1; y < 184; ++y) {
            const int row = y * 320;
            if (frame[row] != background[row] || frame[row + 319] != background[row + 319]) {
                fault(checks, "column 0 or 319 differs from the background in row " + std::to_string(y));
            }
            for (int x = 1; x < 319; ++x) {
                const std::uint8_t pixel = frame[row + x];
                if (pixel != background[row + x] && !texel[pixel]) {
                    fault(checks, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") = " +
                                      std::to_string(pixel) + " is neither background nor texel");
                }
            }
        }
        if (std::memcmp(frame, background, 64000) != 0) ++checks->drawn;
        // With modelEvery at 97, frames 0, 97, 194 and so on are compared; it must not be 0. The
        // objects are read from the live scene, so a callback that also moves them has to run this
        // check first.
        if (checks->frames % checks->modelEvery == 0) {
            const std::vector<SceneObject> objects = liveObjects();
            std::vector<std::uint8_t> expected = modelFrame(objects, checks->window, checks->bank, checks->background);
            if (std::memcmp(expected.data(), frame, expected.size()) != 0)
                fault(checks, "differs from the model for objects" + objectsText(objects));
            ++checks->modelled;
        }
        // Counted last, so the first frame is number 0 in the fault texts and always meets the
        // model.
        ++checks->frames;
    };
}

}  // namespace testing_support
