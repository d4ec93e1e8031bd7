// The window's title names every problem the program has reported.
#include "platform/window/title.h"

#include <gtest/gtest.h>

// With no problems the title is the bare program name. Otherwise " - " comes before the first
// problem and "; " between one and the next, in the order given, with each text kept word for
// word.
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
