// The line of a problem and the text from outside in it: every byte that
// could break the line or act on a terminal written out, every character of
// valid UTF-8 kept.
#include "platform/problem_line.h"

#include "support/hostile_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PrintableText : public testing::TestWithParam<HostileName> {};

TEST_P(PrintableText, QuotesWhatCouldActAndKeepsTheRest)
{
    EXPECT_EQ(platform::printableText(GetParam().text), GetParam().shown);
    // Once printable, always: quoting again changes nothing.
    EXPECT_EQ(platform::printableText(GetParam().shown), GetParam().shown);
}

TEST_P(PrintableText, ProblemLineIsOneLine)
{
    testing::internal::CaptureStderr();
    platform::writeProblemLine("cannot read " + GetParam().text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "spritedemo: cannot read " + GetParam().shown + "\n");
}

INSTANTIATE_TEST_SUITE_P(Names, PrintableText, testing::ValuesIn(hostileNames),
                         [](const testing::TestParamInfo<HostileName>& info) { return std::string(info.param.name); });

// Each byte alone: the control characters and the bytes that begin or
// continue a longer character are written out, printable ASCII stays.
TEST(PrintableText, EachByteAlone)
{
    for (int byte = 0; byte < 256; ++byte) {
        std::string text(1, static_cast<char>(byte));
        char quoted[8];
        std::snprintf(quoted, sizeof quoted, "\\x%02x", byte);
        EXPECT_EQ(platform::printableText(text), byte >= 0x20 && byte < 0x7F ? text : std::string(quoted)) << byte;
    }
    EXPECT_EQ(platform::printableText(std::string("a\0b", 3)), "a\\x00b");
}

}  // namespace
