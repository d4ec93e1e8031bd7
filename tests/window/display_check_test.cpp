#include "platform/window/display_check.h"

#include <gtest/gtest.h>

namespace {

struct DriverCase {
    const char* chosen;
    const char* requested;
    bool refused;
};

TEST(DisplayCheckTest, InvisibleDriversAreRefusedUnlessAskedFor)
{
    for (DriverCase c : {
             DriverCase{"x11", nullptr, false},
             DriverCase{"wayland", nullptr, false},
             DriverCase{"KMSDRM", nullptr, false},
             DriverCase{"offscreen", nullptr, true},  // what SDL 2.26 falls back to without DISPLAY
             DriverCase{"dummy", nullptr, true},
             DriverCase{"evdev", nullptr, true},
             DriverCase{"offscreen", "", true},
             DriverCase{"offscreen", "x11", true},
             DriverCase{"offscreen", "offscreens", true},
             DriverCase{"offscreen", "offscreen", false},
             DriverCase{"offscreen", "OffScreen", false},
             DriverCase{"offscreen", "x11,offscreen", false},
             DriverCase{"dummy", "wayland,dummy,x11", false},
             DriverCase{nullptr, nullptr, false},
         }) {
        EXPECT_EQ(window::invisibleDriverRefused(c.chosen, c.requested), c.refused)
            << (c.chosen ? c.chosen : "(none)") << " asked for " << (c.requested ? c.requested : "(nothing)");
    }
}

TEST(DisplayCheckTest, WithoutDisplaySaysSoAndWhatToDo)
{
    EXPECT_EQ(window::noWindowLine(nullptr, nullptr, nullptr),
              "spritedemo: cannot open a window: no X display (DISPLAY is not set); "
              "run it in a desktop session or under xvfb-run");
    EXPECT_EQ(window::noWindowLine("", "", ""), window::noWindowLine(nullptr, nullptr, nullptr));
}

TEST(DisplayCheckTest, NamesTheDisplayThatCannotBeOpened)
{
    EXPECT_EQ(window::noWindowLine(":7", nullptr, nullptr),
              "spritedemo: cannot open a window: the X display \":7\" cannot be opened; "
              "run it in a desktop session or under xvfb-run");
    EXPECT_EQ(window::noWindowLine(nullptr, "wayland-1", "No available video device"),
              "spritedemo: cannot open a window: the Wayland display \"wayland-1\" cannot be opened "
              "(No available video device); run it in a desktop session or under xvfb-run");
}

TEST(DisplayCheckTest, StaysOneLine)
{
    std::string line = window::noWindowLine(nullptr, nullptr, "first\nsecond\r");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_NE(line.find("first second"), std::string::npos);
}

}  // namespace
