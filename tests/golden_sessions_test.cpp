// Golden sessions: the key scripts in tests/golden, each with the hash of
// every frame it shows (NAME.frames, a line a frame). A change that alters
// any frame of them, in any build, fails here; the page and the Windows
// build are held to the same files by their own proofs.
//
// A hash is FNV-1a of 64 bits over the frame as it is seen: each pixel's
// red, green and blue, the colour registers' 6 bits widened to 8 as the
// screenshots are, (c << 2) | (c >> 4). SPRITEDEMO_WRITE_GOLDEN=1 writes the
// files anew, for a change that means to alter the frames.
#include "platform/headless/headless.h"
#include "platform/key_script.h"
#include "support/demo_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string frameHash(const headless::ShownFrame& frame)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::uint8_t index : frame.pixels) {
        for (int component = 0; component < 3; ++component) {
            std::uint8_t c = frame.palette[index * 3 + component] & 63;
            hash ^= static_cast<std::uint8_t>((c << 2) | (c >> 4));
            hash *= 0x100000001b3u;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<fs::path> goldenScripts()
{
    std::vector<fs::path> scripts;
    for (const fs::directory_entry& entry : fs::directory_iterator(GOLDEN_FOLDER)) {
        if (entry.path().extension() == ".keys") scripts.push_back(entry.path());
    }
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

TEST(GoldenSessions, EveryFrameAsItWas)
{
    std::vector<fs::path> scripts = goldenScripts();
    ASSERT_GE(scripts.size(), 3u) << GOLDEN_FOLDER;
    bool write = std::getenv("SPRITEDEMO_WRITE_GOLDEN") != nullptr;
    for (const fs::path& script : scripts) {
        testing_support::ScratchFolder folder;
        for (const char* name : {"obj16.pcx", "obj16bg.pcx"}) fs::copy_file(fs::path(PICTURES_FOLDER) / name, name);
        std::string hashes;
        headless::Session session;
        session.keep = headless::KeepFrames::none;
        session.onFrame = [&hashes](const headless::ShownFrame& frame) { hashes += frameHash(frame) + "\n"; };
        testing_support::runDemo(fileText(script), std::move(session));
        fs::path frames = fs::path(script).replace_extension(".frames");
        if (write) {
            std::ofstream(frames, std::ios::binary) << hashes;
            continue;
        }
        std::string expected = fileText(frames);
        ASSERT_FALSE(expected.empty()) << frames << " is missing: SPRITEDEMO_WRITE_GOLDEN=1 writes it";
        if (hashes == expected) continue;
        // The first frame that differs, by number.
        std::istringstream got(hashes), wanted(expected);
        std::string a, b;
        int frame = 0;
        while (std::getline(got, a) && std::getline(wanted, b) && a == b) ++frame;
        ADD_FAILURE() << script.filename() << ": frame " << frame << " differs (" << a << " against " << b << ")";
    }
}

}  // namespace
