// Where the installed commands run the demo: the current folder only when
// it holds both pictures as files, otherwise the data folder; and the
// program and the data folder beside the commands' own folder.
#include "install_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    std::vector<std::string> files;    // written, empty
    std::vector<std::string> folders;  // made
    bool chosen;                       // the current folder is used
};

TEST(InstallLayout, CurrentFolderOnlyWithBothPictures)
{
    const FolderCase cases[] = {
        {"empty", {}, {}, false},
        {"sheetOnly", {"obj16.pcx"}, {}, false},
        {"backgroundOnly", {"obj16bg.pcx"}, {}, false},
        {"both", {"obj16.pcx", "obj16bg.pcx"}, {}, true},
        {"otherCase", {"OBJ16.PCX", "OBJ16BG.PCX"}, {}, false},
        {"sheetIsAFolder", {"obj16bg.pcx"}, {"obj16.pcx"}, false},
    };
    const fs::path scratch = fs::temp_directory_path() / ("install-layout-" + std::to_string(::getpid()));
    const fs::path data = scratch / "data";
    for (const FolderCase& c : cases) {
        const fs::path folder = scratch / c.name;
        fs::create_directories(folder);
        for (const std::string& file : c.files) std::ofstream(folder / file).put('x');
        for (const std::string& sub : c.folders) fs::create_directories(folder / sub);
        EXPECT_EQ(launch::holdsPictures(folder), c.chosen) << c.name;
        EXPECT_EQ(launch::pictureFolder(folder, data), c.chosen ? folder : data) << c.name;
    }
    fs::remove_all(scratch);
}

TEST(InstallLayout, PartsLieBesideTheCommands)
{
    const fs::path commands = "/opt/x/bin";
    EXPECT_EQ(launch::dataFolder(commands), fs::path("/opt/x/share/spritedemo"));
    EXPECT_EQ(launch::programFile(commands), fs::path("/opt/x/libexec/spritedemo/spritedemo"));
    EXPECT_EQ(launch::ownFolder(), fs::canonical("/proc/self/exe").parent_path());
}
