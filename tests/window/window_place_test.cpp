// What is remembered of the window as it moves, changes its size and goes
// full screen: the place its frame has, the size it has when not full
// screen.
#include "platform/window/window_place.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PlaceCase {
    const char* name;
    window::WindowPlace before;
    window::WindowSeen seen;
    window::WindowPlace expected;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class PlaceToRememberTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceToRememberTest, TheFramesPlaceAndTheWindowedSize)
{
    const PlaceCase& c = GetParam();
    window::WindowPlace place = window::placeToRemember(c.before, c.seen);
    EXPECT_EQ(place.width, c.expected.width);
    EXPECT_EQ(place.height, c.expected.height);
    EXPECT_EQ(place.placed, c.expected.placed);
    EXPECT_EQ(place.x, c.expected.x);
    EXPECT_EQ(place.y, c.expected.y);
    EXPECT_EQ(place.fullScreen, c.expected.fullScreen);
}

// WindowPlace: width, height, placed, x, y, fullScreen. WindowSeen: size, x,
// y, frameLeft, frameTop, fullScreen, placesWindows.
INSTANTIATE_TEST_SUITE_P(
    Windows, PlaceToRememberTest,
    testing::Values(
        PlaceCase{"no frame: the window's own place",
                  {1280, 960, false, 0, 0, false}, {{700, 500}, 40, 30, 0, 0, false, true},
                  {700, 500, true, 40, 30, false}},
        // The frame is put where the window was asked to open, the window inside it.
        PlaceCase{"framed: the frame's place",
                  {1280, 960, true, 160, 120, false}, {{1280, 960}, 161, 140, 1, 20, false, true},
                  {1280, 960, true, 160, 120, false}},
        PlaceCase{"full screen: the size and place from before, and full screen kept",
                  {1280, 960, true, 160, 120, true}, {{1600, 1200}, 0, 0, 0, 0, true, true},
                  {1280, 960, true, 160, 120, true}},
        PlaceCase{"no place of its own (Wayland): the size only",
                  {1280, 960, false, 0, 0, false}, {{800, 600}, 0, 0, 0, 0, false, false},
                  {800, 600, false, 0, 0, false}},
        PlaceCase{"a frame past the edge of X's coordinates: within what the file holds",
                  {1280, 960, false, 0, 0, false}, {{640, 480}, -32768, 32767, 4, -30, false, true},
                  {640, 480, true, -32768, 32767, false}}));

}  // namespace
