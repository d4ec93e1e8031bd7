// The layer that stands in for DOS, the video BIOS and VGA memory.
//
// The program sees only this header. Three backends implement it, one chosen
// at link time: platform_window (SDL2, a real window and keyboard),
// platform_web (a canvas and the page's keys, in WebAssembly) and
// platform_headless (memory only, scripted keys, every shown frame recorded).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr std::uint8_t graphicsMode = 0x13;  // 320 x 200, 256 colours
inline constexpr std::uint8_t textMode = 0x03;      // 80 x 25 colour text
inline constexpr std::size_t displayMemorySize = 65536;

// The picture of mode 13h: 320 x 200 pixels, a palette index each, row after
// row from the start of display memory.
inline constexpr int pictureWidth = 320;
inline constexpr int pictureHeight = 200;
inline constexpr std::size_t pictureBytes = std::size_t{pictureWidth} * pictureHeight;  // 64,000

// 256 entries of red, green, blue: 6-bit components (0 to 63) in the colour
// registers, 8-bit ones in a picture file.
inline constexpr std::size_t paletteBytes = 768;
using Palette = std::array<std::uint8_t, paletteBytes>;

// The console character of Esc, which ends the program.
inline constexpr std::uint8_t escapeKey = 27;

// Thrown from keyWaiting (or readKey) when Ctrl-C or Ctrl-Break is found or
// the window is closed (the page, built without exceptions, ends through exit). Only main catches it: like the DOS default break
// handling it ends the program on the spot, with the display left as it is.
struct ProgramBreak {};

// Thrown from showFrame when the session goes back to a frame shown before:
// the program runs again from its start, unseen to that frame. Only the
// session's run of the program (runSession) catches it.
struct StartAgain {};

// Video BIOS function 00h. Mode 13h clears display memory to 0 and loads the
// standard VGA palette; mode 03h puts the display back in text mode.
void setVideoMode(std::uint8_t mode);

// Video BIOS function 10h/12h: count colour registers from first, three
// bytes each (a Palette holds all 256). The DAC keeps the low 6 bits of each component.
void setColourRegisters(std::uint16_t first, std::uint16_t count, const std::uint8_t* rgb);

// What the program calls A000:0000: displayMemorySize bytes.
std::uint8_t* displayMemory();

// A whole frame has just been copied into display memory: show it. The
// window puts it on screen for one refresh; the headless backend records it.
void showFrame();

// A rectangle of the picture: columns left to right - 1 and rows top to
// bottom - 1, as the scaler places a square; it covers nothing when left >=
// right or top >= bottom.
struct PictureRectangle {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PictureRectangle&) const = default;
};

// Where the frame about to be shown puts the object the keys act on (covering
// nothing when it is not drawn), told before each showFrame. The window
// outlines it over the picture on request (F2), never in display memory:
// the frames are the same whether it is outlined or not. The headless backend
// records it with each frame.
void showSelected(PictureRectangle placed);

// DOS function 0Bh: is a key waiting? Never blocks. Throws ProgramBreak on
// Ctrl-C or Ctrl-Break.
bool keyWaiting();

// DOS function 07h: one character without echo; waits for it. An extended key
// arrives as 0 followed by its BIOS scan code. Throws ProgramBreak if the
// program is ended (the window closed, say) while it waits, since no key can
// come then.
std::uint8_t readKey();

// One heap block, zeroed. Never returns null: a request that cannot be met
// writes "Abnormal program termination" on standard error and ends the
// process at once with status 3.
void* allocate(std::size_t bytes);
void release(void* block);

// A problem the program has met (a picture it cannot load), in one line
// without the program's name: what it would have written to standard error.
// Every backend writes it there as "spritedemo: TEXT"; the window also
// carries it in its title, where someone who started the program from a
// menu sees it.
void reportProblem(const char* text);

// A new run of the program begins (the session starts it again to go back
// to an earlier frame): every block obtained since the last call is
// released, the first call releases nothing. Blocks obtained before main
// are kept.
void newRunMemory();

// The end of a failed heap request, shared by every backend.
[[noreturn]] void abnormalTermination();

}  // namespace platform
