// The Windows program's first step, before any other static initialiser
// (the frame buffers' can already report a failed heap request): standard
// error goes to message boxes.
#include "platform/win32/message_boxes.h"

namespace {

struct ErrorOutputInMessageBoxes {
    ErrorOutputInMessageBoxes() { platform::showErrorOutputInMessageBoxes(); }
};

[[maybe_unused]] ErrorOutputInMessageBoxes errorOutput __attribute__((init_priority(101)));

}  // namespace
