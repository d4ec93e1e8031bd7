// What spritedemo.exe makes of its command line: a recording to play, from
// --play or a file dropped on it, or a usage error.
#include "platform/win32/play_argument.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsPlayArgument, AFileToPlayOrAUsageError)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* file;  // null: none
        const char* error;
    };
    const Case cases[] = {
        {{}, nullptr, ""},
        {{"C:\\Users\\Иван\\Pictures\\spritedemo-20240101-000000.keys"}, "C:\\Users\\Иван\\Pictures\\spritedemo-20240101-000000.keys", ""},
        {{"--play", "a.keys"}, "a.keys", ""},
        {{"--play", "-a.keys"}, "-a.keys", ""},
        {{"--play=a b.keys"}, "a b.keys", ""},
        {{"--play", "-"}, "-", ""},  // the standard input
        {{"-"}, "-", ""},
        {{"--play"}, nullptr, "--play needs a file of keys"},
        {{"--play="}, nullptr, "--play needs a file of keys"},
        {{""}, nullptr, "--play needs a file of keys"},
        {{"-x"}, nullptr, "unknown option -x"},
        {{"--player"}, nullptr, "unknown option --player"},
        {{"a.keys", "b.keys"}, nullptr, "one file of keys at most"},
        {{"--play", "a.keys", "b.keys"}, nullptr, "one file of keys at most"},
        {{"--play=a.keys", "b.keys"}, nullptr, "one file of keys at most"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += "[" + a + "]";
        platform::PlayArgument got = platform::playArgument(c.arguments);
        EXPECT_EQ(got.error, c.error) << shown;
        EXPECT_EQ(got.file.has_value(), c.file != nullptr) << shown;
        if (c.file && got.file) {
            EXPECT_EQ(*got.file, c.file) << shown;
        }
    }
}

}  // namespace
