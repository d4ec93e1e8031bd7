// The files the window keeps for the user over a run, held together:
// screenshots (screenshot.h), recordings of the keys (session_recording.h)
// and their GIFs (clips.h), and its own size and place (window_place.h),
// the last file written named in the title, and what is left of them
// written when the program ends.
// Where they go: user_folders.h.
#pragma once

#include "platform/window/clips.h"
#include "platform/window/geometry.h"
#include "platform/window/session_recording.h"
#include "platform/window/window_place.h"

#include <string>
#include <vector>

namespace window {

struct UserFiles {
    RememberedPlace place;
    SessionRecording recording;
    Clips clips;  // recordings' GIFs being made
    std::string note;  // where the last file went, or why it did not, for the title
};

// The place to open the window at (openingPlace, window_place.h). From here
// on the place is saved when the program ends, and a recording under way or
// not yet written is written.
WindowPlace rememberedPlace(UserFiles* files, Size defaultSize);

// Writes a recording under way and the window's place, once: at exit, or
// before an end that skips exit's steps (display_lost.h). Uses nothing of
// SDL, as the display may be gone.
void finishUserFiles();

// windowTitle (title.h) with the recording and the note.
std::string sessionTitle(const std::vector<std::string>& problems, const UserFiles& files);

}  // namespace window
