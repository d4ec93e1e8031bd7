// Playing a key script back in the window: the keys at the polls the script
// says, the file read whole before anything opens, and what the keyboard
// still does while it plays.
#include "platform/window/playback.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ScratchFile {
    fs::path path;
    explicit ScratchFile(const std::string& text, const std::string& name = "session.keys")
    {
        static int made = 0;
        fs::path folder = fs::temp_directory_path() / "playback-test";
        folder += std::to_string(getpid()) + "-" + std::to_string(++made);
        fs::create_directories(folder);
        path = folder / fs::path(std::u8string(name.begin(), name.end()));
        std::ofstream(path, std::ios::binary) << text;
    }
    ~ScratchFile() { fs::remove_all(path.parent_path()); }
};

platform::Playback loaded(const std::string& script)
{
    ScratchFile file(script);
    std::string failure;
    std::optional<window::PlayFile> playback = window::loadPlayback(file.path, &failure);
    EXPECT_TRUE(playback) << failure;
    std::optional<platform::Playback> steps = platform::playbackOf(playback ? playback->script : "", &failure);
    return steps ? std::move(*steps) : platform::Playback{};
}

// The polls as the program makes them, in one line: a key read where the
// script has one ('.' for a poll that finds none), until it is over ('|').
std::string played(platform::Playback* playback)
{
    std::string trace;
    for (int polls = 0; polls < 100000; ++polls) {
        switch (platform::pollPlayback(playback)) {
        case platform::Played::noKey:
            trace += '.';
            break;
        case platform::Played::key: {
            std::uint8_t character = platform::takePlayedKey(playback);
            if (character >= ' ' && character < 0x7F) {
                trace += static_cast<char>(character);
            } else {
                trace.append("<").append(std::to_string(character)).append(">");
            }
            break;
        }
        case platform::Played::over:
            return trace.append("|");
        }
    }
    return trace.append("...");
}

TEST(Playback, AScriptLongerThanAReadIsPlayedWhole)
{
    // An escape across the boundary of the reads the file is taken in.
    std::string script(4093, 'a');
    script += "\\p12;b\\x4";
    script += "1";
    platform::Playback playback = loaded(script);
    EXPECT_EQ(played(&playback), std::string(4093, 'a') + std::string(12, '.') + "bA|");
}

TEST(Playback, AFileThatCannotBePlayedSaysWhy)
{
    struct Case {
        std::string script;
        std::string failure;
    };
    for (const Case& c : {Case{"12\\q", "cannot play session.keys: unknown escape \\q"},
                          Case{"12\\x4", "cannot play session.keys: \\x needs two hex digits"},
                          Case{"\\p;", "cannot play session.keys: \\p needs a number and a ';'"},
                          Case{"1\\", "cannot play session.keys: a backslash ends the key text"}}) {
        ScratchFile file(c.script);
        std::string failure;
        EXPECT_FALSE(window::loadPlayback(file.path, &failure)) << c.script;
        EXPECT_EQ(failure, c.failure);
    }
    ScratchFile file("1");
    std::string failure;
    // Endless, or longer than any recording: refused, not read for ever.
    EXPECT_FALSE(window::loadPlayback("/dev/zero", &failure));
    EXPECT_EQ(failure, "cannot play zero: it is longer than 64 MiB, more than any recording");
    {
        ScratchFile longest(std::string(window::longestPlayableScript, 't'), "longest.keys");
        std::optional<window::PlayFile> playback = window::loadPlayback(longest.path, &failure);
        ASSERT_TRUE(playback) << failure;
        EXPECT_EQ(playback->script.size(), window::longestPlayableScript);
        std::ofstream(longest.path, std::ios::binary | std::ios::app) << 't';
        EXPECT_FALSE(window::loadPlayback(longest.path, &failure));
        EXPECT_EQ(failure, "cannot play longest.keys: it is longer than 64 MiB, more than any recording");
    }
    EXPECT_FALSE(window::loadPlayback(file.path.parent_path() / "none.keys", &failure));
    EXPECT_EQ(failure, "cannot read none.keys: No such file or directory");
    EXPECT_FALSE(window::loadPlayback(file.path.parent_path(), &failure));
    EXPECT_NE(failure.find("it is a folder"), std::string::npos) << failure;
}

TEST(Playback, TheTitleAndTheNoticeNameTheFile)
{
    ScratchFile file("1", "sesión 1.keys");
    std::string failure;
    std::optional<window::PlayFile> playback = window::loadPlayback(file.path, &failure);
    ASSERT_TRUE(playback) << failure;
    EXPECT_EQ(playback->name, "sesión 1.keys");
    platform::Session session;
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo");
    ASSERT_TRUE(platform::startPlayback(&session, playback->script, playback->name, &failure));
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo - playing sesión 1.keys");
    EXPECT_EQ(window::playingNotice(session), "Playing sesión 1.keys");
    session.playback.reset();
    session.playbackState = platform::PlaybackState::playedOut;
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo - sesión 1.keys played, live");
    EXPECT_EQ(window::playingNotice(session), "");
    session.playbackState = platform::PlaybackState::stopped;
    EXPECT_EQ(window::titleWithPlayback("spritedemo", session), "spritedemo");
}

TEST(PlaybackRequest, NoneAskedForPlaysNothing)
{
    unsetenv(window::playVariable);
    EXPECT_FALSE(window::requestedPlayback());
    setenv(window::playVariable, "", 1);
    EXPECT_FALSE(window::requestedPlayback());
    unsetenv(window::playVariable);
}

TEST(PlaybackRequest, AFileThatCannotBePlayedEndsItWithStatusTwo)
{
    ScratchFile file("13\\z");
    setenv(window::playVariable, file.path.c_str(), 1);
    EXPECT_EXIT(window::requestedPlayback(), testing::ExitedWithCode(2),
                "^spritedemo: cannot play session.keys: unknown escape \\\\z\n$");
    setenv(window::playVariable, (file.path.parent_path() / "gone.keys").c_str(), 1);
    EXPECT_EXIT(window::requestedPlayback(), testing::ExitedWithCode(2),
                "^spritedemo: cannot read gone.keys: No such file or directory\n$");
    setenv(window::playVariable, file.path.c_str(), 1);
    std::ofstream(file.path, std::ios::binary) << "13\\p2;";
    EXPECT_TRUE(window::requestedPlayback());
    unsetenv(window::playVariable);
}

}  // namespace
