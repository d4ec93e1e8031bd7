/*
 * Keeps the one Machine that the video services and the backend share, and carries out those
 * services on it. setVideoMode, setColourRegisters and displayMemory change or hand out the live
 * state; keepShownPicture copies the picture aside, and shownPictureChanged compares the live
 * state with that copy. What counts as changed is thus measured from the last copy or reset.
 */
#include "platform/machine.h"

#include "platform/colour_registers.h"
#include "platform/vga_palette.h"

#include <cstring>

namespace platform {

Machine& machine()
{
    static Machine instance;
    return instance;
}

void resetMachine()
{
    // Field by field: a whole Machine is too large for some stacks.
    Machine& m = machine();
    // Set directly rather than through setVideoMode, so videoModeChanged is not called on a reset.
    m.mode = textMode;
    m.display.fill(0);
    m.dac.fill(0);
    m.typeAhead = TypeAhead{};
    m.breakPending = false;
    m.shown.pixels.fill(0);
    m.shown.dac.fill(0);
    m.selected = {};
}

bool inGraphicsMode(const Machine* m) { return m->mode == graphicsMode; }

void keepShownPicture(Machine* m)
{
    std::memcpy(m->shown.pixels.data(), m->display.data(), pictureBytes);
    m->shown.dac = m->dac;
}

bool shownPictureChanged(const Machine* m)
{
    return m->shown.dac != m->dac || std::memcmp(m->shown.pixels.data(), m->display.data(), pictureBytes) != 0;
}

bool coversNothing(PictureRectangle r) { return r.left >= r.right || r.top >= r.bottom; }

void showSelected(PictureRectangle placed) { machine().selected = placed; }

void setVideoMode(std::uint8_t mode)
{
    Machine& m = machine();
    m.mode = mode;
    if (mode == graphicsMode) {
        m.display.fill(0);
        m.dac = defaultVgaPalette();
    }
    // Comes last, so that the backend finds the mode, memory and palette already in place.
    videoModeChanged(&m);
}

void setColourRegisters(std::uint16_t first, std::uint16_t count, const std::uint8_t* rgb)
{
    storeColourRegisters(&machine().dac, first, count, rgb);
}

std::uint8_t* displayMemory() { return machine().display.data(); }

}  // namespace platform
