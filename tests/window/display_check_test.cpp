/*
 * Checks the decisions and the messages around opening a window: whether a video driver that shows
 * nothing is accepted, and what single line is printed when no window can be had. The functions
 * take the driver names, display names and SDL's error text as arguments, so the tests pass them
 * as literals, with null standing for a variable that is not set, and need no display or change to
 * the environment. The expected lines are compared whole in most cases, so a change of wording in
 * the messages has to be made here too.
 */
#include "platform/window/display_check.h"

#include <gtest/gtest.h>

namespace {

// The driver SDL settled on, what the user asked for, and whether the program should turn it down.
// Either name may be null.
struct DriverCase {
    const char* chosen;
    const char* requested;
    bool refused;
};

TEST(DisplayCheckTest, InvisibleDriversAreRefusedUnlessAskedFor)
{
    // A request counts when one entry of its comma-separated list is the chosen driver, whatever
    // the case of its letters. The whole entry has to match, so "offscreens" does not allow
    // "offscreen", and asking for "x11" does not excuse ending up with "offscreen". No chosen
    // driver at all is not refused here.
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
        // Streaming a null char pointer is undefined, so both names are replaced by words before
        // they are printed.
        EXPECT_EQ(window::invisibleDriverRefused(c.chosen, c.requested), c.refused)
            << (c.chosen ? c.chosen : "(none)") << " asked for " << (c.requested ? c.requested : "(nothing)");
    }
}

TEST(DisplayCheckTest, WithoutDisplaySaysSoAndWhatToDo)
{
    EXPECT_EQ(window::noWindowLine(nullptr, nullptr, nullptr),
              "spritedemo: cannot open a window: no X display (DISPLAY is not set); "
              "run it in a desktop session or under xvfb-run");
    // Variables set to an empty string read the same as variables that are not set.
    EXPECT_EQ(window::noWindowLine("", "", ""), window::noWindowLine(nullptr, nullptr, nullptr));
}

TEST(DisplayCheckTest, NamesTheDisplayThatCannotBeOpened)
{
    EXPECT_EQ(window::noWindowLine(":7", nullptr, nullptr),
              "spritedemo: cannot open a window: the X display \":7\" cannot be opened; "
              "run it in a desktop session or under xvfb-run");
    // With only the Wayland name given, the missing X display is not mentioned, and SDL's own
    // reason is added in brackets before the advice.
    EXPECT_EQ(window::noWindowLine(nullptr, "wayland-1", "No available video device"),
              "spritedemo: cannot open a window: the Wayland display \"wayland-1\" cannot be opened "
              "(No available video device); run it in a desktop session or under xvfb-run");
}

// One value of SDL_VIDEODRIVER that gave no window, with the surroundings it was tried in. The
// name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores and must differ from case to case.
struct UnusableDriverCase {
    const char* name;
    // Filled in this order below: the requested value, the drivers SDL has, the X display, the
    // Wayland display, and SDL's error.
    window::DriverRequest request;
    const char* expected;  // after "spritedemo: cannot open a window: SDL_VIDEODRIVER=", before the hint
};

// googletest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const UnusableDriverCase& c, std::ostream* out) { *out << c.expected; }

class UnusableDriverTest : public testing::TestWithParam<UnusableDriverCase> {};

TEST_P(UnusableDriverTest, NamesTheDriverWhyAndWhatToDo)
{
    const UnusableDriverCase& c = GetParam();
    // Each case spells out only the middle of the line; the fixed start and the closing advice are
    // added here.
    EXPECT_EQ(window::unusableDriverLine(c.request), std::string("spritedemo: cannot open a window: SDL_VIDEODRIVER=") +
                                                         c.expected + "; unset SDL_VIDEODRIVER to let SDL choose one");
}

// The list is comma-separated without spaces, while the message for an unknown name shows it with
// a space after each comma.
constexpr const char* debianDrivers = "x11,wayland,KMSDRM,offscreen,dummy,evdev";

// The reason depends on the driver asked for. An X11 or Wayland request is explained by its own
// display, a name missing from the list by the list itself, and another known driver by SDL's
// error. "X11" still matches the listed "x11" but is quoted as the user typed it, and two
// requested drivers give two reasons joined by "and". With a null list even "x11" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Requests, UnusableDriverTest,
    testing::Values(
        // a working X display is no reason for a Wayland driver to fail
        UnusableDriverCase{"waylandBesideX",
                           {"wayland", debianDrivers, ":57", nullptr, "wayland not available"},
                           "\"wayland\" names no video driver that can be used: "
                           "no Wayland display (WAYLAND_DISPLAY is not set)"},
        UnusableDriverCase{"waylandDisplayGone",
                           {"wayland", debianDrivers, nullptr, "wayland-1", "wayland not available"},
                           "\"wayland\" names no video driver that can be used: "
                           "the Wayland display \"wayland-1\" cannot be opened"},
        UnusableDriverCase{"unknownName",
                           {"nonsense", debianDrivers, ":57", nullptr, "nonsense not available"},
                           "\"nonsense\" names no video driver that can be used: SDL has no driver of that name "
                           "(it has x11, wayland, KMSDRM, offscreen, dummy, evdev)"},
        UnusableDriverCase{"x11WithoutDisplay",
                           {"X11", debianDrivers, nullptr, nullptr, "x11 not available"},
                           "\"X11\" names no video driver that can be used: no X display (DISPLAY is not set)"},
        UnusableDriverCase{"both",
                           {"wayland,x11", debianDrivers, ":9", "wayland-0", "wayland,x11 not available"},
                           "\"wayland,x11\" names no video driver that can be used: the X display \":9\" cannot "
                           "be opened, and the Wayland display \"wayland-0\" cannot be opened"},
        // another driver: SDL's reason, kept on one line
        UnusableDriverCase{"otherDriver",
                           {"KMSDRM", debianDrivers, ":57", nullptr, "KMSDRM not\navailable"},
                           "\"KMSDRM\" names no video driver that can be used: KMSDRM not available"},
        UnusableDriverCase{"nothingKnown",
                           {"x11", nullptr, nullptr, nullptr, nullptr},
                           "\"x11\" names no video driver that can be used: SDL has no driver of that name "
                           "(it has none)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayCheckTest, StaysOneLine)
{
    // The line break between the words turns into a space and the carriage return at the end goes
    // away, so the reason reads "first second".
    std::string line = window::noWindowLine(nullptr, nullptr, "first\nsecond\r");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_NE(line.find("first second"), std::string::npos);
}

// What a driver wrote while SDL tried it goes with the failure, still one
// line; the Wayland driver's note on its runtime folder only where a Wayland
// display was asked for.
TEST(DisplayCheckTest, KeepsWhatTheDriversWroteOnTheLine)
{
    // It ends in a line break, as a driver would write it, and is dropped or kept below according
    // to the Wayland display alone.
    const char* runtimeNote = "error: XDG_RUNTIME_DIR is invalid or not set in the environment.\n";
    struct Case {
        const char* written;
        const char* waylandDisplay;
        const char* line;
    };
    // Lines without text are skipped, and if nothing remains the message gets no brackets at all.
    // The runtime folder note is taken out by itself, so its neighbours "X11 said this" and "and
    // that" stay, joined by a semicolon. In the last case the escape byte is removed but the
    // printable "[0m" after it stays, and the blank after "two" is trimmed.
    for (Case c : {
             Case{"", nullptr, "spritedemo: x"},
             Case{"\n\r\n", nullptr, "spritedemo: x"},
             Case{runtimeNote, nullptr, "spritedemo: x"},
             Case{runtimeNote, "", "spritedemo: x"},
             Case{runtimeNote, "wayland-0",
                  "spritedemo: x (the video drivers wrote: error: XDG_RUNTIME_DIR is invalid or not set in the "
                  "environment.)"},
             Case{"X11 said this\nerror: XDG_RUNTIME_DIR is invalid or not set\nand that\n", nullptr,
                  "spritedemo: x (the video drivers wrote: X11 said this; and that)"},
             Case{"one\r\ntwo \n\nthree\x1b[0m\n", nullptr, "spritedemo: x (the video drivers wrote: one; two; three[0m)"},
         }) {
        EXPECT_EQ(window::withDriversOutput("spritedemo: x", c.written, c.waylandDisplay), c.line)
            << c.written << " with WAYLAND_DISPLAY " << (c.waylandDisplay ? c.waylandDisplay : "unset");
    }
}

}  // namespace
