// What the window draws over the picture, read back from SDL's software
// renderer: each notice where it belongs, its text exactly the font's
// pixels, and the picture around it untouched.
#include "platform/machine.h"
#include "platform/pixel_font.h"
#include "platform/window/key_card.h"
#include "platform/window/notices.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using window::Size;

constexpr std::uint32_t picture = 0xFF336699;  // what stands for the picture under the notices
constexpr std::uint32_t white = 0xFFFFFFFF;

// An output of the given size, filled with `picture`, and what drawOverlay
// leaves in it.
std::vector<std::uint32_t> drawn(Size output, const window::Overlay& overlay)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, output.width, output.height, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawColor(renderer, 0x33, 0x66, 0x99, 0xFF);
    SDL_RenderClear(renderer);
    window::drawOverlay(renderer, output, overlay);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(output.width) * output.height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), output.width * 4);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return pixels;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    std::size_t count = 0;
};

Box where(const std::vector<std::uint32_t>& pixels, Size output, bool (*chosen)(std::uint32_t))
{
    Box box;
    for (int y = 0; y < output.height; ++y) {
        for (int x = 0; x < output.width; ++x) {
            if (!chosen(pixels[static_cast<std::size_t>(y) * output.width + x])) continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

bool changed(std::uint32_t pixel) { return pixel != picture; }
bool isWhite(std::uint32_t pixel) { return pixel == white; }
bool isRed(std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) < 64; }

std::size_t litPixels(std::string_view text) { return platform::textPixels(window::shownText(text)).size(); }

TEST(WindowNotices, NothingToShowLeavesThePictureAsItIs)
{
    Size output{640, 480};
    EXPECT_EQ(where(drawn(output, {}), output, changed).count, 0u);
}

// The timed notice at the foot, the playing one at the top left, the mark
// at the top right: each its text's pixels exactly, at the scale the output
// size gives, on a panel, and nothing else of the picture touched.
TEST(WindowNotices, EachNoticeIsItsTextOnAPanelInItsPlace)
{
    struct Case {
        Size output;
        window::Overlay overlay;
        bool atTop, atLeft;
        std::string_view text;
    };
    for (const Case& c : {Case{{1280, 960}, {.notice = "Screenshot saved: spritedemo-1.png"}, false, true, "Screenshot saved: spritedemo-1.png"},
                          Case{{640, 480}, {.notice = "No screenshot: Permission denied"}, false, true, "No screenshot: Permission denied"},
                          Case{{1920, 1080}, {.playing = "Playing sesión.keys"}, true, true, "Playing sesión.keys"}}) {
        const int scale = window::fontScale(c.output);
        std::vector<std::uint32_t> pixels = drawn(c.output, c.overlay);
        Box all = where(pixels, c.output, changed);
        Box text = where(pixels, c.output, isWhite);
        EXPECT_EQ(text.count, litPixels(c.text) * scale * scale) << c.text;
        // The panel holds the text, and the text keeps clear of its edges.
        EXPECT_LT(all.left, text.left) << c.text;
        EXPECT_GT(all.right, text.right) << c.text;
        EXPECT_LT(all.top, text.top) << c.text;
        EXPECT_GT(all.bottom, text.bottom) << c.text;
        EXPECT_EQ(all.count, static_cast<std::size_t>(all.right - all.left + 1) * (all.bottom - all.top + 1)) << c.text;
        EXPECT_EQ(all.top < c.output.height / 2, c.atTop) << c.text;
        EXPECT_EQ(all.bottom < c.output.height / 2, c.atTop) << c.text;
        EXPECT_EQ(all.left < c.output.width / 2, c.atLeft) << c.text;
        EXPECT_LE(all.bottom - all.top, c.output.height / 10) << c.text;
    }
}

TEST(WindowNotices, RecordingShowsARedMarkAtTheTopRight)
{
    Size output{1280, 960};
    std::vector<std::uint32_t> pixels = drawn(output, {.recording = true});
    Box red = where(pixels, output, isRed);
    Box all = where(pixels, output, changed);
    ASSERT_GT(red.count, 0u);
    EXPECT_GT(red.left, output.width * 3 / 4);
    EXPECT_LT(red.bottom, output.height / 10);
    EXPECT_GT(all.left, output.width * 3 / 4);
    EXPECT_LT(all.bottom, output.height / 10);
}

// The card holds every line, keys in one colour, what they do in white,
// in the middle of the output, over the rest.
TEST(WindowNotices, TheKeyCardShowsEveryKey)
{
    for (Size output : {Size{1280, 960}, Size{640, 400}, Size{320, 240}}) {
        const int scale = window::fontScale(output);
        std::vector<std::uint32_t> pixels = drawn(output, {.notice = "Screenshot saved: a.png", .keyCard = true});
        std::size_t keys = 0;
        std::size_t actions = litPixels("Screenshot saved: a.png");
        for (const window::KeyCardLine& line : window::keyCardLines()) {
            keys += litPixels(line.keys);
            actions += litPixels(line.action);
        }
        Box white = where(pixels, output, isWhite);
        EXPECT_EQ(white.count, actions * scale * scale) << output.width;
        Box yellow = where(pixels, output, [](std::uint32_t p) { return p == 0xFFFFE060; });
        EXPECT_EQ(yellow.count, keys * scale * scale) << output.width;
        EXPECT_GE(yellow.left, 0);
        EXPECT_LT(white.right, output.width) << output.width;
        EXPECT_NEAR(yellow.left + white.right + 1, output.width, 2 * scale) << "not centred at " << output.width;
    }
    std::string every;
    for (const window::KeyCardLine& line : window::keyCardLines()) every += std::string(line.keys) + "|";
    for (const char* key : {"1 / 2", "3 / 4", "5 / 6", "t|", "Space", "Esc", "Ctrl-C", "Alt+Enter", "F12", "F9", "F1", "F2"}) {
        EXPECT_NE(every.find(key), std::string::npos) << key;
    }
}

bool isYellow(std::uint32_t pixel) { return pixel == 0xFFFFE060; }
bool isBlack(std::uint32_t pixel) { return pixel == 0xFF000000; }

// F2's outline: a yellow frame just outside the square where the magnified
// picture has it, a black one outside that, the square itself untouched.
TEST(WindowNotices, TheSelectedObjectIsFramedWhereThePictureHasIt)
{
    const Size output{1280, 960};
    const int scale = window::fontScale(output);  // 3
    // The picture fills the output, 4 pixels across and 4.8 down a pixel of
    // it: columns 100 to 163 are 400 to 655, rows 50 to 113 are 240 to 546.
    const int left = 400, right = 656, top = 240, bottom = 547;
    std::vector<std::uint32_t> pixels = drawn(output, {.selected = {100, 50, 164, 114}});
    auto ringArea = [&](int out) {
        return static_cast<std::size_t>(right - left + 2 * out) * static_cast<std::size_t>(bottom - top + 2 * out);
    };
    Box yellow = where(pixels, output, isYellow);
    Box black = where(pixels, output, isBlack);
    Box all = where(pixels, output, changed);
    EXPECT_EQ(yellow.left, left - scale);
    EXPECT_EQ(yellow.right, right - 1 + scale);
    EXPECT_EQ(yellow.top, top - scale);
    EXPECT_EQ(yellow.bottom, bottom - 1 + scale);
    EXPECT_EQ(yellow.count, ringArea(scale) - ringArea(0));
    EXPECT_EQ(black.count, ringArea(2 * scale) - ringArea(scale));
    EXPECT_EQ(all.count, yellow.count + black.count);
    EXPECT_EQ(all.left, left - 2 * scale);
    EXPECT_EQ(all.bottom, bottom - 1 + 2 * scale);
}

// Beside a picture that does not fill the output the frame stops at the
// picture's edge; a square that covers nothing (an object out of sight) has
// none; and without F2 the overlay takes no square at all.
TEST(WindowNotices, TheFrameKeepsToThePictureAndToF2)
{
    const Size output{1600, 960};  // the picture in 160 to 1439, black bars beside it
    std::vector<std::uint32_t> pixels = drawn(output, {.selected = {1, 1, 319, 184}});
    Box all = where(pixels, output, changed);
    EXPECT_GT(all.count, 0u);
    EXPECT_EQ(all.left, 160);
    EXPECT_EQ(all.right, 1439);
    EXPECT_EQ(all.top, 0);

    using platform::PictureRectangle;
    for (PictureRectangle nothing : {PictureRectangle{5, 5, 5, 50}, PictureRectangle{5, 50, 60, 50}, PictureRectangle{60, 5, 5, 50}}) {
        EXPECT_EQ(where(drawn(output, {.selected = nothing}), output, changed).count, 0u) << nothing.left;
    }

    window::Notices notices;
    const platform::PictureRectangle placed{10, 20, 30, 40};
    EXPECT_TRUE(platform::coversNothing(window::overlayOf(notices, "", false, placed).selected));
    notices.selectionMark = true;
    EXPECT_EQ(window::overlayOf(notices, "", false, placed).selected, placed);
}

TEST(WindowNotices, ATimedNoticeRunsOutOnce)
{
    window::Notices notices;
    const window::Clock::time_point now{};
    window::showNotice(&notices, "Screenshot saved: a.png", window::savedNoticeTime, now);
    EXPECT_EQ(window::overlayOf(notices, "", false).notice, "Screenshot saved: a.png");
    EXPECT_FALSE(window::noticeRunOut(&notices, now + window::savedNoticeTime - std::chrono::milliseconds(1)));
    EXPECT_TRUE(window::noticeRunOut(&notices, now + window::savedNoticeTime));
    EXPECT_FALSE(window::noticeRunOut(&notices, now + window::savedNoticeTime * 2));
    EXPECT_EQ(window::overlayOf(notices, "", false).notice, "");
}

TEST(WindowNotices, TextBeyondTheFontShowsAsQuestionMarks)
{
    EXPECT_EQ(window::shownText("sesión\x01.keys"), "sesi?n?.keys");
    EXPECT_EQ(window::shownText("日本"), "??");
}

TEST(WindowNotices, TheFontGrowsWithTheOutputAndStaysSmall)
{
    struct Case {
        Size output;
        int scale;
    };
    for (const Case& c : {Case{{320, 200}, 1}, Case{{800, 600}, 2}, Case{{1280, 960}, 3}, Case{{3840, 2160}, 7},
                          Case{{3840, 400}, 1}, Case{{0, 0}, 1}}) {
        EXPECT_EQ(window::fontScale(c.output), c.scale) << c.output.width << "x" << c.output.height;
    }
}

}  // namespace
