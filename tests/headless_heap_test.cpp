// The headless heap: what a session releases at its end, and what it keeps.
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Blocks obtained before any session stand for the frame buffers of a static
// initialiser: the program keeps using them after begin().
TEST(HeadlessHeap, KeepsBlocksObtainedOutsideASession)
{
    headless::end();
    std::size_t before = headless::blocksInUse();
    auto* kept = static_cast<std::uint8_t*>(platform::allocate(64000));
    std::memset(kept, 0xA5, 64000);

    headless::begin({});
    void* ofSession = platform::allocate(100);
    EXPECT_EQ(headless::blocksInUse(), before + 2);
    EXPECT_EQ(headless::heapRequests(), 1u);
    headless::end();
    EXPECT_EQ(headless::blocksInUse(), before + 1);

    headless::begin({});  // releases nothing of the process either
    headless::end();
    ASSERT_EQ(headless::blocksInUse(), before + 1);
    EXPECT_EQ(kept[0], 0xA5);
    EXPECT_EQ(kept[63999], 0xA5);
    (void)ofSession;
    platform::release(kept);
    EXPECT_EQ(headless::blocksInUse(), before);
}

TEST(HeadlessHeap, BeginReleasesTheBlocksOfAnOpenSession)
{
    headless::begin({});
    std::size_t before = headless::blocksInUse();
    std::size_t bytesBefore = headless::bytesInUse();
    platform::allocate(10);
    platform::allocate(20);
    EXPECT_EQ(headless::bytesInUse(), bytesBefore + 30);
    headless::begin({});
    EXPECT_EQ(headless::blocksInUse(), before);
    EXPECT_EQ(headless::bytesInUse(), bytesBefore);
    headless::end();
}

TEST(HeadlessHeap, ReleaseInAnyOrderKeepsTheCount)
{
    headless::begin({});
    std::size_t bytesBefore = headless::bytesInUse();
    void* a = platform::allocate(1);
    void* b = platform::allocate(2);
    void* c = platform::allocate(4);
    platform::release(b);
    EXPECT_EQ(headless::bytesInUse(), bytesBefore + 5);
    platform::release(a);
    platform::release(c);
    EXPECT_EQ(headless::bytesInUse(), bytesBefore);
    headless::end();
}

}  // namespace
