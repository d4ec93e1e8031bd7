#include "platform/window/frame_log.h"

#include "platform/colour_registers.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace window {

namespace {

std::FILE* logFile()
{
    static std::FILE* file = [] {
        const char* path = std::getenv("SPRITEDEMO_FRAME_LOG");
        return path && *path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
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
    using std::chrono::microseconds;
    auto upMicros = std::chrono::duration_cast<microseconds>(up.time_since_epoch()).count();
    auto presentMicros = std::chrono::duration_cast<microseconds>(present).count();
    std::fprintf(file, "frame %016" PRIx64 " %lld %lld\n", hash, static_cast<long long>(upMicros),
                 static_cast<long long>(presentMicros));
    std::fflush(file);
}

void logEvent(const std::string& line)
{
    std::FILE* file = logFile();
    if (!file) return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fflush(file);
}

}  // namespace window
