// The repeat of a held key on a clock the test steps: what each poll is due
// to type, and when the next keystroke comes.
#include "platform/key_repeat.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using platform::KeyRepeat;
using platform::Milliseconds;

struct Poll {
    Milliseconds now;
    bool down;
    std::uint64_t due;
    Milliseconds untilNext;  // after the poll
};

constexpr Milliseconds never = std::numeric_limits<Milliseconds>::max();

struct Hold {
    const char* name;
    std::vector<Poll> polls;
};

void PrintTo(const Hold& hold, std::ostream* out) { *out << hold.name; }

class KeyRepeatTest : public testing::TestWithParam<Hold> {};

TEST_P(KeyRepeatTest, TypesWhatIsDueAtEachPoll)
{
    KeyRepeat repeat;
    for (const Poll& poll : GetParam().polls) {
        EXPECT_EQ(platform::keystrokesDue(&repeat, poll.down, poll.now), poll.due) << "at " << poll.now;
        EXPECT_EQ(platform::untilNextKeystroke(&repeat, poll.now), poll.untilNext) << "at " << poll.now;
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, KeyRepeatTest, testing::Values(
    Hold{"OneAtOnceTheNextAfterHalfASecondThenTwentyASecond",
         {{1000, true, 1, 500}, {1499, true, 0, 1}, {1500, true, 1, 50}, {1549, true, 0, 1}, {1550, true, 1, 50},
          {1600, true, 1, 50}, {1620, false, 0, never}}},
    Hold{"ATapTypesOnceAndTheNextPressStartsAfresh",
         {{0, true, 1, 500}, {10, false, 0, never}, {20, true, 1, 500}, {600, true, 2, 20}}},
    Hold{"APollTooLateGetsWhatWasDueAllAtOnce",
         {{0, true, 1, 500}, {1000, true, 11, 50}, {1010, true, 0, 40}}},
    Hold{"UpAndNeverDownTypesNothing", {{0, false, 0, never}, {5000, false, 0, never}}},
    Hold{"AClockReadBeforeThePressIsThePress", {{100, true, 1, 500}, {90, true, 0, 510}}}),
    [](const testing::TestParamInfo<Hold>& info) { return std::string(info.param.name); });

// The keystrokes of a hold of known length, however often it is polled:
// the first, the one at 500 ms and one each 50 ms after it.
TEST(KeyRepeat, AHoldTypesTheSameKeystrokesPolledAtAnyRate)
{
    for (Milliseconds step : {1u, 7u, 16u, 50u, 100u, 333u, 1000u}) {
        KeyRepeat repeat;
        std::uint64_t typed = 0;
        for (Milliseconds now = 0; now < 1000; now += step) typed += platform::keystrokesDue(&repeat, true, now);
        typed += platform::keystrokesDue(&repeat, true, 1000);
        EXPECT_EQ(typed, 12u) << "polled each " << step << " ms";
        EXPECT_EQ(platform::keystrokesDue(&repeat, false, 1001), 0u);
    }
}

}  // namespace
