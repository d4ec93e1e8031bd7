// window.ini as text: what is read from it, why a file is ignored, and that
// what is written reads back as the place it was written from.
#include "platform/window/window_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Compares the fields one by one with EXPECT, so a single run reports every field that differs,
// with `what` naming the case. It doesn't look at screenshot43; the last test checks that itself.
void expectPlace(const window::WindowPlace& place, const window::WindowPlace& expected, const char* what)
{
    EXPECT_EQ(place.width, expected.width) << what;
    EXPECT_EQ(place.height, expected.height) << what;
    EXPECT_EQ(place.placed, expected.placed) << what;
    // x and y count only for a window that has a place. When `placed` is false they may hold
    // anything, so a difference there is no failure.
    if (expected.placed) {
        EXPECT_EQ(place.x, expected.x) << what;
        EXPECT_EQ(place.y, expected.y) << what;
    }
    EXPECT_EQ(place.fullScreen, expected.fullScreen) << what;
}

TEST(WindowFile, ReadsWhatAUserMayWrite)
{
    struct Case {
        const char* what;
        const char* text;
        window::WindowPlace expected;  // width, height, placed, x, y, fullScreen
    };
    // The third case sits on the edges of the ranges: width 1, height 16384, x 32767 and y -32768
    // are all still accepted. The next test refuses the neighbours, such as 0, 16385, 32768 and
    // -32769.
    const Case cases[] = {
        {"as written", "# a comment\n[window]\nwidth = 1280\nheight = 960\nx = 320\ny = 120\nfullscreen = no\n",
         {1280, 960, true, 320, 120, false}},
        {"without a place", "[window]\nwidth=640\nheight=480\n", {640, 480, false, 0, 0, false}},
        {"in any order, spaced, with CR LF and ; comments",
         "; mine\r\n\r\n[window]\r\n\tfullscreen = yes \r\ny = -32768\r\nx = 32767\r\nheight = 16384\r\nwidth = 1\r\n",
         {1, 16384, true, 32767, -32768, true}},
        // As it has always been read: the last of them counts.
        {"full screen given twice", "[window]\nwidth = 2\nheight = 3\nfullscreen = yes\nfullscreen = no\n",
         {2, 3, false, 0, 0, false}},
        {"no line end at the end", "[window]\nwidth = 5\nheight = 6", {5, 6, false, 0, 0, false}},
    };
    for (const Case& c : cases) {
        std::string why;
        std::optional<window::WindowPlace> place = window::parseWindowFile(c.text, &why);
        // ASSERT, since the next line dereferences `place`. A failure ends the whole test, so
        // later cases don't run; `why` says what the parser objected to.
        ASSERT_TRUE(place) << c.what << ": " << why;
        expectPlace(*place, c.expected, c.what);
    }
}

TEST(WindowFile, AnythingElseIsIgnoredWithItsReason)
{
    struct Case {
        const char* text;
        const char* why;
    };
    // Lines are counted from 1, and a reason names the line at fault. What can be known only after
    // the whole text, such as a missing height or an x without y, is reported without a line.
    // Repeating width or x is refused even with the same value, unlike fullscreen above. "64O"
    // ends in a letter, not a zero, so it isn't a number.
    const Case cases[] = {
        {"", "it has no [window]"},
        {"# only a comment\n", "it has no [window]"},
        {"width = 640\n[window]\n", "line 1 is not a setting of [window]"},
        {"[window]\nwidth = 640\n[window]\n", "line 3 repeats [window]"},
        {"[window]\n[other]\n", "line 2 is not a setting of [window]"},
        {"[window]\nwidth 640\n", "line 2 is not a setting of [window]"},
        {"[window]\ndepth = 8\n", "line 2 is not a setting of [window]"},
        {"[window]\nwidth = 640\nwidth = 640\n", "line 3 repeats a setting"},
        {"[window]\nx = 1\nx = 1\n", "line 3 repeats a setting"},
        {"[window]\nwidth = 0\n", "line 2 has a value out of its range"},
        {"[window]\nheight = 16385\n", "line 2 has a value out of its range"},
        {"[window]\nx = -32769\n", "line 2 has a value out of its range"},
        {"[window]\ny = 32768\n", "line 2 has a value out of its range"},
        {"[window]\nwidth = 64O\n", "line 2 has a value out of its range"},
        {"[window]\nwidth = +640\n", "line 2 has a value out of its range"},
        {"[window]\nwidth =\n", "line 2 has a value out of its range"},
        {"[window]\nfullscreen = true\n", "line 2 has a value out of its range"},
        {"[window]\nwidth = 640\n", "it lacks the width or the height"},
        {"[window]\nheight = 480\nx = 0\ny = 0\n", "it lacks the width or the height"},
        {"[window]\nwidth = 640\nheight = 480\nx = 10\n", "it has only one of x and y"},
        {"[window]\nwidth = 640\nheight = 480\ny = 10\n", "it has only one of x and y"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(window::parseWindowFile(c.text, &why), std::nullopt) << c.text;
        // `why` is new for each case, so a reason left from an earlier one can't pass here.
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(WindowFile, WhatIsWrittenReadsBackAsThePlace)
{
    // One place with a position, one without, and one at the limits with full screen on, so both
    // forms of the text make the round trip.
    const window::WindowPlace places[] = {
        {1280, 960, true, 320, 120, false},
        {640, 480, false, 0, 0, true},
        {1, 16384, true, -32768, 32767, true},
    };
    for (const window::WindowPlace& written : places) {
        const std::string text = window::windowFileText(written);
        std::string why;
        std::optional<window::WindowPlace> read = window::parseWindowFile(text, &why);
        ASSERT_TRUE(read) << text << why;
        expectPlace(*read, written, text.c_str());
    }
    // The exact text is compared too, because the round trip alone would still pass if the comment
    // or the order of the settings changed.
    EXPECT_EQ(window::windowFileText({1280, 960, true, 320, 120, false}),
              "# spritedemo's window as it was when the program last ended.\n[window]\n"
              "width = 1280\nheight = 960\nx = 320\ny = 120\nfullscreen = no\n");
    // The 5 and 6 must not appear: with `placed` false no x or y line is written. If they were,
    // reading the text back would give a placed window.
    EXPECT_EQ(window::windowFileText({640, 480, false, 5, 6, true}),
              "# spritedemo's window as it was when the program last ended.\n[window]\n"
              "width = 640\nheight = 480\nfullscreen = yes\n");
}

// screenshot43, set by hand, is kept: read, and written again while it is
// yes; a file without it is written as before.
TEST(WindowFile, KeepsTheFourByThreeScreenshotSetting)
{
    struct Case {
        const char* text;
        bool set;
    };
    // Yes, no and absent. The last two both read as false, and the second also puts the setting
    // before the width.
    for (const Case& c : {Case{"[window]\nwidth = 640\nheight = 480\nscreenshot43 = yes\n", true},
                          Case{"[window]\nscreenshot43=no\nwidth = 640\nheight = 480\n", false},
                          Case{"[window]\nwidth = 640\nheight = 480\n", false}}) {
        std::string why;
        std::optional<window::WindowPlace> place = window::parseWindowFile(c.text, &why);
        ASSERT_TRUE(place) << c.text << why;
        EXPECT_EQ(place->screenshot43, c.set) << c.text;
        std::string written = window::windowFileText(*place);
        // The setting is written only while it is true, so an explicit "no" disappears from the
        // new text and still reads back as false.
        EXPECT_EQ(written.find("screenshot43") != std::string::npos, c.set) << written;
        std::optional<window::WindowPlace> again = window::parseWindowFile(written, &why);
        ASSERT_TRUE(again) << written << why;
        EXPECT_EQ(again->screenshot43, c.set) << written;
    }
    window::WindowPlace set{1280, 960, true, 320, 120, false};
    // Set by name, since the braces above stop at fullScreen.
    set.screenshot43 = true;
    EXPECT_EQ(window::windowFileText(set),
              "# spritedemo's window as it was when the program last ended.\n[window]\n"
              "width = 1280\nheight = 960\nx = 320\ny = 120\nfullscreen = no\nscreenshot43 = yes\n");
    std::string why;
    // Only yes and no are shown to be accepted; 1 is refused as out of range, just as "fullscreen
    // = true" is.
    EXPECT_EQ(window::parseWindowFile("[window]\nwidth = 1\nheight = 1\nscreenshot43 = 1\n", &why), std::nullopt);
    EXPECT_EQ(why, "line 4 has a value out of its range");
}

}  // namespace
