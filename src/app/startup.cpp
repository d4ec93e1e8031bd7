#include "app/program.h"

// Obtains the two frame buffers before main runs, while the display is still
// in text mode.
namespace {
[[maybe_unused]] const bool frameBuffersAllocated = (allocateFrameBuffers(), true);
}
