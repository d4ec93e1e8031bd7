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

}  // namespace launch
