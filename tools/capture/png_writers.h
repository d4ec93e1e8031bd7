// The PNG frames of a run encoded and written on threads of their own while
// the run goes on, so that a long capture takes less time with more
// processors. Each frame is copied into one of a ring of slots, two a
// thread, which the threads take in turn; every file is the one the run's
// own thread would write, whatever the number of threads.
#pragma once

#include "platform/picture_file/image.h"
#include "platform/platform.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace capture {

struct PngWriters {
    struct Slot {
        std::array<std::uint8_t, platform::pictureBytes> pixels{};
        picture_file::Palette registers{};
        bool busy = false;  // given, and not yet written
    };
    std::filesystem::path folder;
    picture_file::PixelScale scale;
    std::size_t nameDigits = 4;
    std::vector<Slot> slots;
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable work;   // a frame to take, or the end
    std::condition_variable freed;  // a slot written
    std::size_t given = 0;  // frames given so far
    std::size_t taken = 0;  // frames a thread has taken
    std::size_t writing = 0;  // taken and not yet written
    bool ending = false;    // no more frames will come
    // The first frame that could not be written, and why: the run stops there.
    std::optional<std::size_t> failedFrame;
    std::string failure;
    ~PngWriters();
};

void startWriters(PngWriters* writers, std::size_t threads, const std::filesystem::path& folder,
                  picture_file::PixelScale scale, std::size_t nameDigits);
// Frame `frame` (frames come numbered from 0, in order): waits for a slot.
// Throws picture_file::OutputError once a frame could not be written.
void writeFrame(PngWriters* writers, const std::uint8_t* pixels, const picture_file::Palette& registers);
// Waits until every frame given is written. Throws picture_file::OutputError.
void finishWriters(PngWriters* writers);
// After a failure elsewhere: the frames not yet taken are dropped, and those
// under way finish. Never throws.
void stopWriters(PngWriters* writers);

}  // namespace capture
