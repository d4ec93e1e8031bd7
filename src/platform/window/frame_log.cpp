/*
 * Appends a line of text per shown frame, event and read keystroke to a log file opened on first
 * use; without that file the logging functions return early. Keystrokes are queued by
 * noteKeysTyped with their arrival times and taken off by logKeysShown, which compares the queue's
 * length with the count still waiting, so both must be told about the same buffer. The two arrival
 * functions turn millisecond stamps into times for that queue.
 */
#include "platform/window/frame_log.h"

#include "platform/colour_registers.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace window {

namespace {

// The environment is read once, at the first call; a file that cannot be opened stays null for the
// whole run. Nothing here closes it, so each writer flushes its own lines.
std::FILE* logFile()
{
    static std::FILE* file = [] {
        const char* path = std::getenv("SPRITEDEMO_FRAME_LOG");
        return path && *path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

// Keys typed and not yet logged, the oldest first.
std::deque<std::chrono::steady_clock::time_point>& keysComing()
{
    static std::deque<std::chrono::steady_clock::time_point> arrivals;
    return arrivals;
}

long long micros(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

void hashBytes(std::uint64_t* hash, std::uint8_t byte)
{
    *hash = (*hash ^ byte) * 0x100000001b3u;
}

}  // namespace

void logShownFrame(const std::uint8_t* pixels, const platform::Palette& registers,
                   std::chrono::steady_clock::time_point up, std::chrono::steady_clock::duration present)
{
    std::FILE* file = logFile();
    if (!file) return;
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < platform::pictureBytes; ++i) hashBytes(&hash, pixels[i]);
    for (std::uint8_t component : registers) hashBytes(&hash, platform::expandComponent(component));
    auto presentMicros = std::chrono::duration_cast<std::chrono::microseconds>(present).count();
    std::fprintf(file, "frame %016" PRIx64 " %lld %lld\n", hash, micros(up), static_cast<long long>(presentMicros));
    std::fflush(file);
}

void logEvent(const std::string& line)
{
    std::FILE* file = logFile();
    if (!file) return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fflush(file);
}

void noteKeysTyped(std::size_t keystrokes, std::chrono::steady_clock::time_point arrival)
{
    if (!logFile()) return;
    keysComing().insert(keysComing().end(), keystrokes, arrival);
}

void logKeysShown(std::size_t waiting, std::chrono::steady_clock::time_point up)
{
    std::FILE* file = logFile();
    if (!file) return;
    // Keystrokes the buffer lost without a read (a start again empties it)
    // are counted read.
    auto& arrivals = keysComing();
    // With 5 queued and 2 waiting, the three oldest get a line with this frame's time and leave
    // the queue.
    if (arrivals.size() <= waiting) return;
    for (; arrivals.size() > waiting; arrivals.pop_front()) {
        std::fprintf(file, "key %lld %lld\n", micros(arrivals.front()), micros(up));
    }
    std::fflush(file);
}

std::chrono::steady_clock::time_point arrivalOnClock(std::uint32_t serverMs, std::chrono::steady_clock::time_point now)
{
    const auto nowMs = static_cast<std::uint32_t>(micros(now) / 1000);
    const std::uint32_t age = nowMs - serverMs;  // wraps as the server's time does
    // A stamp 5 ms ahead of now wraps to an age of 4,294,967,291, so it is turned away here too.
    if (age > 60'000) return now;
    // The middle of the server's millisecond.
    auto arrival = now - std::chrono::microseconds(micros(now) % 1000) - std::chrono::milliseconds(age) +
                   std::chrono::microseconds(500);
    // At age 0 the middle can lie ahead: 200 microseconds into the millisecond it is 300 after
    // now.
    return arrival < now ? arrival : now;
}

std::chrono::steady_clock::time_point arrivalOnTicks(std::uint32_t stamp, std::uint32_t ticks,
                                                     std::chrono::steady_clock::time_point now)
{
    // Unsigned subtraction survives the counter's wrap: stamp 4,294,967,290 and ticks 10 give 16
    // ms. The ticks must be read after the stamp was made.
    return now - std::chrono::milliseconds(ticks - stamp);
}

}  // namespace window
