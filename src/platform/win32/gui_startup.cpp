// The Windows program's first steps, before any other static initialiser
// (the frame buffers' can already report a failed heap request): standard
// error goes to message boxes, and the program enters its pictures' folder.
#include "platform/win32/message_boxes.h"
#include "platform/win32/picture_folder.h"

namespace {

struct WindowsStartup {
    WindowsStartup()
    {
        platform::showErrorOutputInMessageBoxes();
        platform::enterPictureFolder();
    }
};

[[maybe_unused]] WindowsStartup startup __attribute__((init_priority(101)));

}  // namespace
