// Checks made on every frame of a long run as it is shown (the runs are too
// long to keep their frames).
#pragma once

#include "platform/headless/headless.h"
#include "support/scene_model.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct FrameChecks {
    std::vector<std::uint8_t> background;  // as the program should hold it
    SpriteBank bank;
    ViewWindow window = {1, 319, 1, 184};  // as start-up should set it
    // Every frame is checked for the rules below; every modelEvery-th frame
    // is also held against modelFrame for the objects as they are then.
    std::uint32_t modelEvery = 1;

    std::size_t frames = 0;
    std::size_t modelled = 0;
    std::size_t drawn = 0;  // frames that show anything but the background
    std::size_t faultCount = 0;
    std::vector<std::string> faults;  // the first few
};

// For Session::onFrame. Column 0, column 319, row 0 and rows 184 to 199 must
// show the background; every other pixel the background or a texel of some
// sprite of the bank.
std::function<void(const headless::ShownFrame&)> checkEveryFrame(FrameChecks* checks);

// The scene's objects as they stand.
std::vector<SceneObject> liveObjects();

}  // namespace testing_support
