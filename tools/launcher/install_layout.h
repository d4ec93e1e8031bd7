// Where an installed spritedemo finds its parts: the program and the data
// folder, each at a fixed place relative to the folder of the command that
// runs it, so that an installation works under any prefix.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace launch {

// The folder of the running executable; empty if it cannot be found.
std::filesystem::path ownFolder();

// The installed data folder, which holds the two pictures.
std::filesystem::path dataFolder(const std::filesystem::path& commandFolder);

// The program itself, which the spritedemo command runs.
std::filesystem::path programFile(const std::filesystem::path& commandFolder);

// True when folder holds both obj16.pcx and obj16bg.pcx as files.
bool holdsPictures(const std::filesystem::path& folder);

// Where the demo is to run, or why it cannot.
struct PictureFolder {
    std::filesystem::path folder;  // empty when problem says why not
    std::string problem;           // one line, without the program's name
};

// A folder named on the command line must hold both pictures. Without one,
// the current folder is used when it holds both (someone playing with
// pictures of their own) and is an error when it holds only one: a picture
// of one's own is never quietly swapped for an installed one. Otherwise the
// data folder, and where that lacks them too, the current folder, where the
// program names in its title the picture it cannot load.
PictureFolder choosePictureFolder(const std::optional<std::filesystem::path>& asked,
                                  const std::filesystem::path& current, const std::filesystem::path& data);

// The two pictures when one or both are named alone (--sprites FILE,
// --background FILE): each named one as it is, and the other from the folder
// named, or else from where the demo takes it without a folder: the current
// folder when it holds that picture, otherwise the data folder. Every path
// absolute; `sheet` or `background` empty where neither holds it (the
// program then names the picture it cannot load).
struct PictureFiles {
    std::filesystem::path sheet;
    std::filesystem::path background;
    std::string problem;  // one line when it cannot be done, and both are empty
};
PictureFiles choosePictureFiles(const std::optional<std::filesystem::path>& asked,
                                const std::optional<std::filesystem::path>& sheet,
                                const std::optional<std::filesystem::path>& background,
                                const std::filesystem::path& current, const std::filesystem::path& data);

inline constexpr const char* sheetName = "obj16.pcx";
inline constexpr const char* backgroundName = "obj16bg.pcx";

}  // namespace launch
