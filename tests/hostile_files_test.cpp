// Bad picture files, each as the sprite sheet and as the background: the
// program says once on stderr which file is wrong and why, runs on with what
// it could load, and ends on Esc as usual. Under the sanitize preset every
// case also runs under AddressSanitizer and UndefinedBehaviorSanitizer.
#include "image/pcx.h"
#include "pcx_encode.h"
#include "platform/picture_file/png.h"
#include "platform/platform.h"
#include "platform/vga_palette.h"
#include "support/demo_run.h"
#include "support/frame_checks.h"
#include "support/plain_pcx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the coded pixels of an encoded picture end.
std::size_t streamEnd(const Bytes& file)
{
    std::size_t at = pcxHeaderBytes;
    for (std::size_t pixels = 0; pixels < 64000;) {
        std::size_t count = file[at] >= pcxRunMarker ? ((file[at] & 0x3F) == 0 ? 256 : file[at] & 0x3F) : 1;
        at += file[at] >= pcxRunMarker ? 2 : 1;
        pixels += count;
    }
    return at;
}

// The first run marker at or after `from`.
std::size_t markerFrom(const Bytes& file, std::size_t from)
{
    std::size_t at = pcxHeaderBytes;
    while (at < from || file[at] < pcxRunMarker) at += file[at] >= pcxRunMarker ? 2 : 1;
    return at;
}

Bytes randomBytes(std::size_t count, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

Bytes head(const Bytes& file, std::size_t count) { return {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(count)}; }

// 128 header bytes, then the stream.
Bytes withHeader(const Bytes& good, Bytes stream)
{
    // Written as one allocation and two copies: GCC 12 at -O3 reads an
    // insert at the end of a 128-byte vector as an overflow.
    Bytes file(pcxHeaderBytes + stream.size());
    std::copy(good.begin(), good.begin() + pcxHeaderBytes, file.begin());
    std::copy(stream.begin(), stream.end(), file.begin() + pcxHeaderBytes);
    return file;
}

void writeBytes(const std::string& path, const Bytes& bytes) { ASSERT_TRUE(pcx::writeFile(path, bytes)) << path; }

// What a case leaves under the picture's name. Returns what the program
// should load from it: nothing when the load must fail.
using Maker = std::optional<PlainPicture> (*)(const std::string& path, const Bytes& good);

std::optional<PlainPicture> asFile(const std::string& path, const Bytes& bytes)
{
    writeBytes(path, bytes);
    return plainDecode(bytes);
}

struct HostileCase {
    const char* what;
    Maker make;
    bool loads;        // the picture is loaded all the same
    const char* said;  // what stderr says after the quoted name; nullptr: nothing
    const char* named = nullptr;  // the line after it that says what the file is, if any
};

// A PCX file of another size or depth, as a paint program writes one: each
// line of each plane run-length coded, then the palette. The pixels count
// 0, 1, 2, ... along each line of each plane.
Bytes otherPcx(int width, int height, int planes, int version = 5)
{
    Bytes file(pcxHeaderBytes, 0);
    file[0] = 10;
    file[1] = static_cast<std::uint8_t>(version);
    file[2] = 1;
    file[3] = 8;
    auto put16 = [&file](std::size_t at, int value) {
        file[at] = static_cast<std::uint8_t>(value);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    put16(8, width - 1);
    put16(10, height - 1);
    file[65] = static_cast<std::uint8_t>(planes);
    put16(66, width);
    put16(68, 1);
    Bytes line(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < planes; ++plane) {
            for (int x = 0; x < width; ++x) line[x] = static_cast<std::uint8_t>(x + y + plane * 50);
            Bytes coded = pcx::encodeLine(line.data(), line.size());
            file.insert(file.end(), coded.begin(), coded.end());
        }
    }
    file.push_back(0x0C);
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<std::uint8_t>(i));
    return file;
}

// A real PNG file of the test's sheet, under the PCX name.
Bytes pngFile()
{
    return picture_file::encodePng(picture_file::scaledFrame(markedSheet().data(), testPalette(), 1));
}

const HostileCase hostileCases[] = {
    {"missing", [](const std::string&, const Bytes&) -> std::optional<PlainPicture> { return std::nullopt; },
     false, "cannot be opened: No such file or directory"},
    {"a directory",
     [](const std::string& path, const Bytes&) -> std::optional<PlainPicture> {
         std::filesystem::create_directory(path);
         return std::nullopt;
     },
     false, "cannot be read: Is a directory"},
    {"empty", [](const std::string& path, const Bytes&) { return asFile(path, {}); },
     false, "ends before the picture is complete"},
    {"part of a header", [](const std::string& path, const Bytes& good) { return asFile(path, head(good, 60)); },
     false, "ends before the picture is complete"},
    {"header only", [](const std::string& path, const Bytes& good) { return asFile(path, head(good, 128)); },
     false, "ends before the picture is complete"},
    {"128 run markers", [](const std::string& path, const Bytes&) { return asFile(path, Bytes(128, 0xC0)); },
     false, "ends before the picture is complete", "is not a PCX picture"},
    {"cut in the middle of the runs, after a run",
     [](const std::string& path, const Bytes& good) {
         return asFile(path, head(good, markerFrom(good, streamEnd(good) / 2) + 2));
     },
     false, "ends before the picture is complete"},
    {"last byte a run marker",
     [](const std::string& path, const Bytes& good) {
         return asFile(path, head(good, markerFrom(good, streamEnd(good) / 2) + 1));
     },
     false, "ends before the picture is complete"},
    {"stream runs out at the end of the first chunk",
     [](const std::string& path, const Bytes& good) { return asFile(path, withHeader(good, Bytes(pcxReadChunk, 1))); },
     false, "ends before the picture is complete"},
    {"run marker the last byte of a chunk and of the file",
     [](const std::string& path, const Bytes& good) {
         Bytes stream(pcxReadChunk - 1, 1);
         stream.push_back(0xC5);
         return asFile(path, withHeader(good, stream));
     },
     false, "ends before the picture is complete"},
    {"whole picture in a file shorter than its palette",
     [](const std::string& path, const Bytes& good) {
         Bytes stream;
         for (int run = 0; run < 250; ++run) stream.insert(stream.end(), {0xC0, static_cast<std::uint8_t>(run)});
         return asFile(path, withHeader(good, stream));
     },
     true, "ends before its palette is complete"},
    {"palette cut short in a longer file (the last 768 bytes are read all the same)",
     [](const std::string& path, const Bytes& good) { return asFile(path, head(good, good.size() - 500)); },
     true, nullptr},
    {"random bytes, too few for a picture",
     [](const std::string& path, const Bytes&) { return asFile(path, randomBytes(3000, 1)); },
     false, "ends before the picture is complete", "is not a PCX picture"},
    {"random bytes, enough for a picture",
     [](const std::string& path, const Bytes&) { return asFile(path, randomBytes(200000, 2)); },
     true, nullptr, "is not a PCX picture"},
    {"a PCX picture of 640 x 400",
     [](const std::string& path, const Bytes&) { return asFile(path, otherPcx(640, 400, 1)); },
     true, nullptr, "is 640 x 400; the demo shows 320 x 200 pictures"},
    {"a PCX picture of 24-bit colour",
     [](const std::string& path, const Bytes&) { return asFile(path, otherPcx(320, 200, 3)); },
     true, nullptr, "has 24-bit colour (3 planes); the demo reads 8-bit pictures with a 256-colour palette"},
    {"a PCX picture of 24-bit colour, 640 x 480",
     [](const std::string& path, const Bytes&) { return asFile(path, otherPcx(640, 480, 3)); },
     true, nullptr,
     "is 640 x 480 and has 24-bit colour (3 planes); the demo reads 320 x 200 pictures of 8 bits in one plane, "
     "run-length coded, with a 256-colour palette"},
    {"a PCX picture too small to fill the screen",
     [](const std::string& path, const Bytes&) { return asFile(path, otherPcx(64, 64, 1)); },
     false, "ends before the picture is complete", "is 64 x 64; the demo shows 320 x 200 pictures"},
    {"a PNG picture under a PCX name",
     [](const std::string& path, const Bytes&) { return asFile(path, pngFile()); },
     false, "ends before the picture is complete", "is a PNG picture, not PCX"},
    {"100 MB: a picture, then a hole, then another palette",
     [](const std::string& path, const Bytes& good) -> std::optional<PlainPicture> {
         constexpr std::uint64_t size = 100ull << 20;
         Bytes palette(768);
         for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(255 - i % 256);
         {
             std::ofstream file(path, std::ios::binary);
             file.write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
             file.seekp(static_cast<std::streamoff>(size - palette.size()));
             file.write(reinterpret_cast<const char*>(palette.data()), static_cast<std::streamsize>(palette.size()));
         }
         EXPECT_EQ(std::filesystem::file_size(path), size);
         std::optional<PlainPicture> picture = plainDecode(good);
         for (int i = 0; i < 768; ++i) picture->palette[i] = palette[i] >> 2;
         return picture;
     },
     true, nullptr},
};

struct Role {
    const char* name;
    bool isSheet;
};
constexpr Role roles[] = {{"obj16.pcx", true}, {"obj16bg.pcx", false}};

std::string expectedStderr(const Role& role, const char* said, const char* named = nullptr)
{
    std::string lines;
    for (const char* line : {said, named}) {
        if (line) lines += std::string("spritedemo: \"") + role.name + "\" " + line + "\n";
    }
    return lines;
}

// 1, 3, t, Space (a flash frame and a regular one), 5, then Esc.
constexpr const char* keys = "13t 5\\e";
constexpr std::size_t framesOfKeys = 7;

// The pictures as the program holds them after start-up when `role` has
// been replaced by a file that loads as `loaded` (or not at all).
struct Expected {
    FrameChecks checks;
    Palette palette;
};

Expected expectedFor(const Role& role, const std::optional<PlainPicture>& loaded)
{
    const Pixels goodSheet = markedSheet();
    const Pixels goodBackground = gradientBackground();
    // A picture that fails to load leaves its frame buffer as the heap gave
    // it, zeroed; the display keeps the VGA colours unless the sheet loads.
    Pixels sheet = role.isSheet ? (loaded ? loaded->pixels : Pixels(64000, 0)) : goodSheet;
    Pixels background = role.isSheet ? goodBackground : (loaded ? loaded->pixels : Pixels(64000, 0));
    Palette palette;
    if (!role.isSheet) {
        for (int i = 0; i < 768; ++i) palette[i] = testPalette()[i] >> 2;
    } else {
        palette = loaded ? loaded->palette : platform::defaultVgaPalette();
    }
    Expected expected;
    expected.checks.background = background;
    expected.checks.bank = modelBank(sheet);
    expected.palette = palette;
    return expected;
}

// Runs the whole demo and holds it to `expected`; what went wrong, or empty.
// Without expectedErr, stderr is left to the caller.
std::string runAndCheck(Expected* expected, const std::optional<std::string>& expectedErr)
{
    loadedPicture = PcxImage{};  // as in a fresh process
    headless::Session session;
    session.keep = headless::KeepFrames::last;
    session.onFrame = checkEveryFrame(&expected->checks);
    if (expectedErr) ::testing::internal::CaptureStderr();
    DemoRun run = runDemo(keys, session);

    std::string faults;
    if (expectedErr) {
        std::string err = ::testing::internal::GetCapturedStderr();
        if (err != *expectedErr) faults += "stderr was \"" + err + "\"; ";
    }
    if (run.endedByBreak || run.status != 0) faults += "did not end on Esc with status 0; ";
    if (run.finalMode != platform::textMode) faults += "did not return to text mode; ";
    if (expected->checks.frames != framesOfKeys) faults += std::to_string(expected->checks.frames) + " frames; ";
    for (const std::string& fault : expected->checks.faults) faults += fault + "; ";
    if (run.frames.empty() || run.frames.back().palette != expected->palette) faults += "wrong palette; ";
    return faults;
}

TEST(HostileFiles, EachSaysOnceWhatIsWrongAndTheProgramRunsOn)
{
    const Bytes goodSheet = pcx::encode(markedSheet(), testPalette());
    const Bytes goodBackground = pcx::encode(gradientBackground(), testPalette());
    for (const HostileCase& c : hostileCases) {
        for (const Role& role : roles) {
            SCOPED_TRACE(std::string(c.what) + " as " + role.name);
            ScratchFolder folder;
            writePictures(markedSheet(), gradientBackground());
            std::filesystem::remove(role.name);
            std::optional<PlainPicture> loaded = c.make(role.name, role.isSheet ? goodSheet : goodBackground);
            ASSERT_EQ(loaded.has_value(), c.loads) << "the file is not what the case says";
            Expected expected = expectedFor(role, loaded);
            EXPECT_EQ(runAndCheck(&expected, expectedStderr(role, c.said, c.named)), "");
        }
    }
}

// Root reads a file without read permission, so the run drops to nobody.
TEST(HostileFiles, UnreadableFileSaysPermissionDenied)
{
    for (const Role& role : roles) {
        SCOPED_TRACE(role.name);
        ScratchFolder folder;
        writePictures(markedSheet(), gradientBackground());
        ASSERT_EQ(::chmod(role.name, 0), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() == 0 && !nobody) GTEST_SKIP() << "running as root and there is no user nobody to drop to";
        if (::geteuid() != 0 && ::access(role.name, R_OK) == 0) GTEST_SKIP() << "this user can read a file of mode 000";
        Expected expected = expectedFor(role, std::nullopt);
        const std::string err = expectedStderr(role, "cannot be opened: Permission denied");
        EXPECT_EXIT(
            {
                if (::geteuid() == 0 &&
                    (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) {
                    std::fputs("cannot drop to nobody\n", stderr);
                    std::_Exit(2);
                }
                std::string faults = runAndCheck(&expected, std::nullopt);
                if (!faults.empty()) std::fprintf(stderr, "%s\n", faults.c_str());
                std::_Exit(faults.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "^" + err + "$");
    }
}

}  // namespace
