// The window's title names every problem the program has reported; it, the
// notices over the picture and the lines of a window that cannot open show
// what comes from outside printable.
#include "platform/problem_line.h"
#include "platform/session.h"
#include "platform/window/display_check.h"
#include "platform/window/notices.h"
#include "platform/window/playback.h"
#include "platform/window/title.h"
#include "support/hostile_names.h"

#include <gtest/gtest.h>

#include <string>

// Problems follow the program's name after " - " and are joined with "; " in the order given. With
// none, windowTitle gives the bare name; the F1 hint is added by a separate step.
TEST(WindowTitle, NamesTheProblemsInTurn)
{
    EXPECT_EQ(window::windowTitle({}), "spritedemo");
    EXPECT_EQ(window::windowTitle({"\"obj16bg.pcx\" cannot be opened: No such file or directory"}),
              "spritedemo - \"obj16bg.pcx\" cannot be opened: No such file or directory");
    EXPECT_EQ(window::windowTitle({"\"obj16.pcx\" ends before its palette is complete",
                                   "\"obj16bg.pcx\" cannot be read: Is a directory"}),
              "spritedemo - \"obj16.pcx\" ends before its palette is complete; "
              "\"obj16bg.pcx\" cannot be read: Is a directory");
}

// The title names F1 only while it has nothing else to say.
TEST(WindowTitle, NamesF1WhileItSaysNothingElse)
{
    struct Case {
        const char* what;
        std::vector<std::string> problems;
        bool recording;
        std::string note;
        platform::PlaybackState playback;
        bool paused;
        const char* title;
    };
    using platform::PlaybackState;
    const Case cases[] = {
        {"nothing", {}, false, "", PlaybackState::none, false, "spritedemo - F1: keys"},
        {"a problem", {"\"obj16.pcx\" cannot be opened"}, false, "", PlaybackState::none, false,
         "spritedemo - \"obj16.pcx\" cannot be opened"},
        {"recording", {}, true, "", PlaybackState::none, false, "spritedemo - recording"},
        {"a note", {}, false, "recording saved in /h/a.keys", PlaybackState::none, false,
         "spritedemo - recording saved in /h/a.keys"},
        {"playing", {}, false, "", PlaybackState::playing, false, "spritedemo - playing a.keys"},
        {"played out", {}, false, "", PlaybackState::playedOut, false, "spritedemo - a.keys played, live"},
        {"stopped by Esc", {}, false, "", PlaybackState::stopped, false, "spritedemo - F1: keys"},
        {"paused", {}, false, "", PlaybackState::none, true, "spritedemo - paused at frame 0"},
    };
    for (const Case& c : cases) {
        platform::Session session;
        // The fields are set directly, with no script loaded. The name is there in every row, so
        // the "nothing" and "stopped by Esc" rows show that the state, not the name, decides
        // whether the title mentions a playback.
        session.playbackState = c.playback;
        session.playbackName = "a.keys";
        session.paused = c.paused;
        // The order matters: problems, recording and note first, then the playback or pause, and
        // the hint last, because it may be added only when the earlier steps left "spritedemo"
        // alone. A new session is at frame 0, hence "paused at frame 0".
        std::string shown = window::withKeysHint(
            window::titleWithPlayback(window::windowTitle(c.problems, c.recording, c.note), session));
        EXPECT_EQ(shown, c.title) << c.what;
    }
}

class WindowWords : public testing::TestWithParam<HostileName> {};

TEST_P(WindowWords, ShowWhatComesFromOutsidePrintable)
{
    // The raw text and the form it must take on screen. Each function below gets the raw text, so
    // each has to make it printable itself.
    const std::string& text = GetParam().text;
    const std::string& shown = GetParam().shown;
    // The text goes in twice, as part of a problem and as part of the note, with the recording
    // mark between them; both places must come out printable.
    EXPECT_EQ(window::windowTitle({"cannot read " + text}, true, "screenshot in " + text),
              "spritedemo - cannot read " + shown + " - recording - screenshot in " + shown);

    window::Notices notices;
    window::showNotice(&notices, "no screenshot: cannot write " + text, window::failureNoticeTime, window::Clock::now());
    EXPECT_EQ(notices.timed, "no screenshot: cannot write " + shown);

    EXPECT_EQ(window::noWindowLine(text.c_str(), nullptr, nullptr),
              "spritedemo: cannot open a window: the X display \"" + shown +
                  "\" cannot be opened; run it in a desktop session or under xvfb-run");
    // The text fills the first and the last field, and the line is searched only for the quoted
    // SDL_VIDEODRIVER value, so the rest of its wording may change without breaking this check.
    std::string driverLine = window::unusableDriverLine({text.c_str(), "x11,dummy", nullptr, nullptr, text.c_str()});
    EXPECT_NE(driverLine.find("SDL_VIDEODRIVER=\"" + shown + "\""), std::string::npos) << driverLine;
    // What the drivers wrote: its lines joined, nothing in it left to act.
    std::string written = window::withDriversOutput("spritedemo: x", "said " + text + "\n", nullptr);
    EXPECT_TRUE(written.starts_with("spritedemo: x (the video drivers wrote: said ")) << written;
    // Making the line printable once more must change nothing. That shows no character in it still
    // needs escaping, without spelling out what each name turns into.
    EXPECT_EQ(platform::printableText(written), written);
}

INSTANTIATE_TEST_SUITE_P(Names, WindowWords, testing::ValuesIn(hostileNames),
                         [](const testing::TestParamInfo<HostileName>& info) { return std::string(info.param.name); });
