// What spritedemo.exe makes of its command line: a recording to play, from
// --play or a file dropped on it, or a usage error.
#include "platform/win32/play_argument.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a whole argument list and the result playArgument must return for it: a file, an
// error text and a frame number. The rows that expect an error expect no file either, so
// {"a.keys", "--at"} has to give up the file name it had already taken.
TEST(WindowsPlayArgument, AFileToPlayOrAUsageError)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* file;  // null: none
        const char* error;
        // Rows without --at leave this out, so they also check that no frame number turns up
        // unasked. The number is compared as text, and "--at=0" must give "0", which is a value
        // and not the same as none.
        const char* at = nullptr;  // null: none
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
        {{"--play", "a.keys", "--at", "40"}, "a.keys", "", "40"},
        {{"--at=0", "a.keys"}, "a.keys", "", "0"},
        {{"--at", "40"}, nullptr, "--at needs --play FILE.keys"},
        {{"a.keys", "--at"}, nullptr, "--at needs a frame number (0 is the first frame)"},
        {{"a.keys", "--at", "-1"}, nullptr, "--at needs a frame number (0 is the first frame)"},
        {{"a.keys", "--at=4x"}, nullptr, "--at needs a frame number (0 is the first frame)"},
        {{"a.keys", "--at", "1", "--at", "2"}, nullptr, "one --at at most"},
    };
    for (const Case& c : cases) {
        // The brackets keep empty arguments visible in a failure message: {""} shows as [], while
        // an empty list shows as nothing.
        std::string shown;
        for (const std::string& a : c.arguments) shown += "[" + a + "]";
        platform::PlayArgument got = platform::playArgument(c.arguments);
        EXPECT_EQ(got.error, c.error) << shown;
        EXPECT_EQ(got.file.has_value(), c.file != nullptr) << shown;
        // The check above reports a mismatch but does not stop the test, so both sides are looked
        // at again before either is dereferenced.
        if (c.file && got.file) {
            EXPECT_EQ(*got.file, c.file) << shown;
        }
        EXPECT_EQ(got.at.has_value(), c.at != nullptr) << shown;
        if (c.at && got.at) {
            EXPECT_EQ(*got.at, c.at) << shown;
        }
    }
}

}  // namespace
