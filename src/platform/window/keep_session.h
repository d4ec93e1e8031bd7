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
#include "platform/window/window_file.h"

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace window {

struct KeptSession {
    WindowPlace place;  // of the window when not full screen, and whether it is
    std::optional<std::filesystem::path> placeFile;
    bool placesWindows = true;  // the system lets a window choose its place (not Wayland)
    platform::Recorder recorder;
    std::optional<std::string> unwritten;  // a finished recording that could not be written yet
    std::string note;  // where the last file went, for the title
};

// The place to open the window at (x and y SDL_WINDOWPOS_CENTERED where none
// is remembered on a display there now), from the file if there is one, else
// centred at `defaultSize`. From here on the place is saved when the program
// ends, and a recording under way or not yet written is written.
WindowPlace rememberedPlace(KeptSession* kept, Size defaultSize);

// The window moved or changed its size; `fullScreen` as last asked for, which
// the window's own flags follow only once the window manager has acted.
void notePlace(KeptSession* kept, SDL_Window* window, bool fullScreen);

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
