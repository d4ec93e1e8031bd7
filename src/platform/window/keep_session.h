// What the window keeps of a session for the user: screenshots (F12, Print
// Screen), recordings of the keys (F9) and its own size and place, which the
// next start finds again. All of it beneath the program, which never sees
// these keys; the recording (platform/recording.h) sees every poll the
// program makes.
#pragma once

#include "platform/platform.h"
#include "platform/recording.h"
#include "platform/window/geometry.h"
#include "platform/window/kept_files.h"
#include "platform/window/window_place.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace window {

struct KeptSession {
    RememberedPlace place;
    platform::Recorder recorder;
    std::optional<std::string> unwritten;  // a finished recording that could not be written yet
    std::string note;  // where the last file went, for the title
};

// The place to open the window at (openingPlace, window_place.h). From here
// on the place is saved when the program ends, and a recording under way or
// not yet written is written.
WindowPlace rememberedPlace(KeptSession* kept, Size defaultSize);

// Writes a recording under way and the window's place, once: at exit, or
// before an end that skips exit's steps. Uses nothing of SDL, as the
// display may be gone.
void finishSession();

// Where it went, or why it did not.
Kept takeScreenshot(KeptSession* kept, const std::uint8_t* pixels, const platform::Palette& registers);
// Starts a recording, or ends one and writes it; with a recording that could
// not be written, tries again to write it. Where it went, or why it did
// not; neither when a recording starts.
Kept toggleRecording(KeptSession* kept);

void notePollWithoutKey(KeptSession* kept);
void noteKeyRead(KeptSession* kept, std::uint8_t character);

std::string sessionTitle(const std::vector<std::string>& problems, const KeptSession& kept);

}  // namespace window
