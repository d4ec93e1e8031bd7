// own-pictures FOLDER: writes an obj16.pcx and obj16bg.pcx of the test's own
// into FOLDER, plainly unlike the demo's: the background in bands of eight
// rows, each sprite a square of one colour inside a transparent margin.
#include "pcx_encode.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: own-pictures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::array<std::uint8_t, 768> palette{};
    for (int entry = 0; entry < 256; ++entry) {
        palette[entry * 3] = static_cast<std::uint8_t>(entry * 37);
        palette[entry * 3 + 1] = static_cast<std::uint8_t>(255 - entry * 11);
        palette[entry * 3 + 2] = static_cast<std::uint8_t>(entry * 5);
    }
    std::vector<std::uint8_t> background(64000), sheet(64000, 0);
    for (int i = 0; i < 64000; ++i) background[i] = static_cast<std::uint8_t>(200 + i / 320 / 8);
    // Sprite n has its corner at (n % 4 * 64, n / 4 * 64), as the program cuts them.
    for (int n = 0; n < 8; ++n) {
        for (int y = 8; y < 56; ++y) {
            for (int x = 8; x < 56; ++x) sheet[(n / 4 * 64 + y) * 320 + n % 4 * 64 + x] = static_cast<std::uint8_t>(100 + n);
        }
    }
    bool written = pcx::writeFile(folder + "/obj16.pcx", pcx::encode(sheet, palette)) &&
                   pcx::writeFile(folder + "/obj16bg.pcx", pcx::encode(background, palette));
    if (!written) std::fprintf(stderr, "own-pictures: cannot write into %s\n", folder.c_str());
    return written ? 0 : 1;
}
