// Arbitrary bytes as a picture file: loadPcx into a fresh record, then
// loadPicture into a frame buffer. Built with libFuzzer, AddressSanitizer and
// UndefinedBehaviorSanitizer, so any access outside a buffer stops the run;
// the checks below stop it when the reader and a plain reading of the file
// disagree, or the two loads do.
#include "display/frame_buffer.h"
#include "image/pcx.h"
#include "platform/headless/headless.h"
#include "support/plain_pcx.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The reader's one-line messages would flood the log, so the runs close
// standard error (-close_fd_mask=2); a failed check still reports here.
int reportFd = 2;

[[noreturn]] void fail(const char* what)
{
    dprintf(reportFd, "pcx_fuzz: %s\n", what);
    std::abort();
}

// One file per fuzzing process, in memory where the system has a tmpfs.
const std::string& inputPath()
{
    static const std::string path = [] {
        const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(folder) + "/pcx-fuzz-" + std::to_string(::getpid()) + ".pcx";
    }();
    return path;
}

void writeInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file) fail("cannot write the input file");
    if (size > 0 && std::fwrite(data, 1, size, file) != size) fail("cannot write the input file");
    std::fclose(file);
}


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    reportFd = ::dup(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeInput(data, size);
    headless::begin({});

    PcxImage image{};
    std::FILE* handle = nullptr;
    const std::int16_t status = loadPcx(&handle, inputPath().c_str(), &image);
    if (status != 0 && status != -1) fail("loadPcx returned neither 0 nor -1");
    if (handle != nullptr) fail("loadPcx left the file open");
    const std::optional<testing_support::PlainPicture> plain =
        testing_support::plainDecode(std::vector<std::uint8_t>(data, data + size));
    if ((status == 0) != plain.has_value()) fail("loadPcx and the plain reading disagree on success");
    if (status == 0 && std::memcmp(image.pixels, plain->pixels.data(), frameBytes) != 0)
        fail("loadPcx decoded other pixels");
    if (status == 0 && std::memcmp(image.palette.data(), plain->palette.data(), pcxPaletteBytes) != 0)
        fail("loadPcx read another palette");

    // The same file through loadPicture, from the same starting state, must
    // give the same picture; a failed load leaves the target and the colour
    // registers as they were.
    loadedPicture = PcxImage{};
    static const std::vector<std::uint8_t> untouched(frameBytes, 0xA5);
    std::vector<std::uint8_t> target = untouched;
    const auto registersBefore = headless::colourRegisters();
    loadPicture(inputPath().c_str(), target.data(), 1);
    // memcmp rather than loops: the fuzzer's comparison tracing would make
    // the checks cost more than the decode.
    if (status == 0) {
        if (std::memcmp(target.data(), image.pixels, frameBytes) != 0) fail("loadPicture decoded other pixels");
        if (std::memcmp(image.palette.data(), headless::colourRegisters().data(), image.palette.size()) != 0)
            fail("loadPicture set another palette");
    } else {
        if (std::memcmp(target.data(), untouched.data(), frameBytes) != 0) fail("a failed load wrote into the target");
        if (std::memcmp(headless::colourRegisters().data(), registersBefore.data(), registersBefore.size()) != 0)
            fail("a failed load changed the colour registers");
    }

    headless::end();
    // libFuzzer's exit runs no atexit handlers, so the file goes now.
    std::remove(inputPath().c_str());
    return 0;
}
