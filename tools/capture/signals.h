// How the tool ends on a signal that asks it to stop.
#pragma once

namespace capture {

// On Ctrl-C, SIGTERM, SIGHUP or SIGQUIT: the temporary files of what was
// being written are removed, and the process then ends as that signal ends
// it, with its status.
void endCleanlyOnSignals();

}  // namespace capture
