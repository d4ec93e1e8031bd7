// Where an installed spritedemo finds its parts: the program and the data
// folder, each at a fixed place relative to the folder of the command that
// runs it, so that an installation works under any prefix.
#pragma once

#include <filesystem>

namespace launch {

// The folder of the running executable; empty if it cannot be found.
std::filesystem::path ownFolder();

// The installed data folder, which holds the two pictures.
std::filesystem::path dataFolder(const std::filesystem::path& commandFolder);

// The program itself, which the spritedemo command runs.
std::filesystem::path programFile(const std::filesystem::path& commandFolder);

// True when folder holds both obj16.pcx and obj16bg.pcx as files.
bool holdsPictures(const std::filesystem::path& folder);

// Where the demo is to run: the current folder when it holds both pictures
// (someone playing with pictures of their own), otherwise the data folder.
std::filesystem::path pictureFolder(const std::filesystem::path& current, const std::filesystem::path& data);

}  // namespace launch
