// A recording's GIF (Shift+F9), made by the capture tool from the .keys
// file the window has just written: the window runs
//
//   spritedemo-capture --keys-file NAME.keys --gif NAME.gif
//
// beside itself (child_process.h), in its own folder, the one its pictures
// are in, so the GIF is frame for frame that command's: the scene at F9 first
// (the recording's \s), then each frame of the recording at 70 a second.
// The window cannot make it from the frames it shows instead: those are not
// the recording's where time was taken back or paused while it recorded, and
// the recording holds the keys, which replay to the same frames in any run.
// The window goes on meanwhile; what became of the GIF is told once the
// tool has ended, and a GIF still being made when the window ends is
// finished by the tool alone.
#pragma once

#include "platform/window/child_process.h"
#include "platform/window/user_folders.h"

#include <filesystem>
#include <string>
#include <vector>

namespace window {

struct Clip {
    std::filesystem::path gif;
    ChildProcess maker;
};

struct Clips {
    std::vector<Clip> making;
};

struct CaptureTool {
    std::filesystem::path program;  // empty where there is none
    std::string missing;            // then why: the places looked in
};

// The capture tool for a program in `programFolder`: beside it (the build
// tree, a Windows folder), else where an installation puts it,
// `installedFromProgram` from the program's folder.
CaptureTool captureToolIn(const std::filesystem::path& programFolder, const std::filesystem::path& installedFromProgram);
// The same for the running program.
CaptureTool captureTool();

// Starts `capture` making the GIF of the recording written at `keys`, beside
// it under the same name. "recording in PATH; making its GIF" for the title
// and "Recording saved: NAME; making its GIF" over the picture, or where the
// GIF cannot be begun (no capture tool, a .gif of that name already there,
// the pictures not in the current folder) "recording in PATH; no GIF: WHY"
// for both.
FileReport startClip(Clips* clips, const std::filesystem::path& keys, const CaptureTool& capture);

// The GIFs done since the last call, each "GIF in PATH" for the title and
// "GIF saved: NAME" over the picture, or "no NAME: WHY" (the tool's last
// line) for both. Never waits.
std::vector<FileReport> finishedClips(Clips* clips);

}  // namespace window
