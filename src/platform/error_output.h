// Where the program's lines on standard error end up, as the last thing a
// process does before it ends without exit steps (abnormal termination).
#pragma once

namespace platform {

// Makes sure every line written to standard error so far has reached the
// user: flushed on a console; on Windows shown, once the user has seen it.
void endErrorOutput();

}  // namespace platform
