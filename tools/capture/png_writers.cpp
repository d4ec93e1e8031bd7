/*
 * Hands frames from the run's thread to a pool of encoding threads through a ring of slots.
 * writeFrame fills the slot of the next frame and raises `given`; a thread in writeTaken raises
 * `taken`, encodes and writes outside the lock, then frees the slot. The counters, busy flags and
 * failure are guarded by one mutex while the threads run. startWriters comes first, and the run
 * ends with finishWriters, which drains the ring, or stopWriters, which drops what is waiting.
 */
#include "png_writers.h"

#include "recorder.h"

#include "platform/picture_file/output_file.h"
#include "platform/picture_file/png.h"

#include <algorithm>
#include <exception>

namespace capture {

namespace {

void writeTaken(PngWriters* writers)
{
    // One encoder per thread, since encoding runs without the lock.
    picture_file::PngEncoder encoder;
    std::unique_lock<std::mutex> held(writers->lock);
    for (;;) {
        writers->work.wait(held, [writers] { return writers->taken < writers->given || writers->ending; });
        // `ending` alone does not stop a thread: it leaves once no given frame is left to take, or
        // at once after a failure.
        if (writers->taken == writers->given || writers->failedFrame) return;
        std::size_t frame = writers->taken++;
        ++writers->writing;
        // The slot is read without the lock below: while busy is set, writeFrame does not touch
        // it.
        PngWriters::Slot& slot = writers->slots[frame % writers->slots.size()];
        held.unlock();
        std::string failure;
        try {
            const std::vector<std::uint8_t>& png =
                picture_file::encodeFramePng(&encoder, slot.pixels.data(), slot.registers, writers->scale);
            picture_file::writeWholeFile(writers->folder / pngName(frame, writers->nameDigits), png.data(), png.size());
        } catch (const std::exception& error) {
            failure = error.what();
        }
        held.lock();
        slot.busy = false;
        --writers->writing;
        // Threads may fail out of order; the lowest frame number wins.
        if (!failure.empty() && (!writers->failedFrame || frame < *writers->failedFrame)) {
            writers->failedFrame = frame;
            writers->failure = failure;
        }
        writers->freed.notify_all();
    }
}

[[noreturn]] void throwFailure(const PngWriters& writers) { throw picture_file::OutputError(writers.failure); }

}  // namespace

PngWriters::~PngWriters() { stopWriters(this); }

void startWriters(PngWriters* writers, std::size_t threads, const std::filesystem::path& folder,
                  picture_file::PixelScale scale, std::size_t nameDigits)
{
    writers->folder = folder;
    writers->scale = scale;
    writers->nameDigits = nameDigits;
    // The ring must exist before the first thread starts and keeps its size, as frame numbers are
    // mapped to slots by remainder: 4 threads make 8 slots, and frame 9 uses slot 1. `threads`
    // must be at least 1.
    writers->slots = std::vector<PngWriters::Slot>(threads * 2);
    for (std::size_t i = 0; i < threads; ++i) writers->threads.emplace_back(writeTaken, writers);
}

void writeFrame(PngWriters* writers, const std::uint8_t* pixels, const picture_file::Palette& registers)
{
    std::unique_lock<std::mutex> held(writers->lock);
    // Expects a single calling thread: the wait releases the lock, and the chosen slot stays right
    // only because nobody else raises `given`.
    PngWriters::Slot& slot = writers->slots[writers->given % writers->slots.size()];
    writers->freed.wait(held, [&] { return !slot.busy || writers->failedFrame; });
    if (writers->failedFrame) {
        // The frames before it may fail too: the first that did is the one to tell.
        writers->freed.wait(held, [writers] { return writers->writing == 0; });
        throwFailure(*writers);
    }
    std::copy_n(pixels, slot.pixels.size(), slot.pixels.begin());
    slot.registers = registers;
    slot.busy = true;
    ++writers->given;
    writers->work.notify_one();
}

void finishWriters(PngWriters* writers)
{
    {
        std::unique_lock<std::mutex> held(writers->lock);
        writers->ending = true;
        writers->work.notify_all();
    }
    // Joined after the lock is released, since the threads need it to finish their frames.
    for (std::thread& thread : writers->threads) thread.join();
    writers->threads.clear();
    if (writers->failedFrame) throwFailure(*writers);
}

void stopWriters(PngWriters* writers)
{
    {
        std::unique_lock<std::mutex> held(writers->lock);
        // Makes the ring look empty, so the threads leave after the frame in hand. A second call
        // finds no threads to join, which lets the destructor follow either ending.
        writers->given = writers->taken;
        writers->ending = true;
        writers->work.notify_all();
    }
    for (std::thread& thread : writers->threads) thread.join();
    writers->threads.clear();
}

}  // namespace capture
