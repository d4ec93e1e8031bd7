// Where the installed commands run the demo: a folder named on the command
// line, the current folder when it holds both pictures as files, the data
// folder when it holds neither, and never the data folder in place of a
// picture of one's own; the command line itself; and the program and the
// data folder beside the commands' own folder.
#include "command_line.h"
#include "install_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

// One row sets up the folder scratch/name and says what becomes of it. A refused row has "" for
// chosen and a text in problem; the other rows have an empty problem. No two rows may share a
// name, or the second would find the first one's files in its folder.
struct FolderCase {
    const char* name;
    std::vector<std::string> files;    // written, empty
    std::vector<std::string> folders;  // made
    // True passes the folder as the one asked for, with scratch as the current folder; false asks
    // for nothing and makes the folder itself the current one.
    bool named;                        // given on the command line
    // A word and not a path, since the scratch path is known only at run time. "current" stands
    // for the case's own folder, even in namedBoth, where the folder is named and is not the
    // current one.
    const char* chosen;                // "current", "data", or "" when refused
    // Starts with a space because it is joined straight onto the folder's path.
    const char* problem;               // what the refusal says after the folder's name
};

// Scratch folders, each holding what a case names, and a data folder that
// holds both pictures.
class PictureFolders : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Tests within one process get the same path again, so they depend on TearDown having emptied
    // it.
    void SetUp() override
    {
        scratch = fs::temp_directory_path() / ("install-layout-" + std::to_string(::getpid()));
        data = scratch / "data";
        make(data, {"obj16.pcx", "obj16bg.pcx"}, {});
    }
    // The data folder lies inside scratch, so this removes it as well.
    void TearDown() override { fs::remove_all(scratch); }
    // Makes the folder with its missing parents, then fills it. An existing folder is no error. It
    // must come first: an ofstream in a folder that is not there fails without a word, and the
    // case would then test an empty folder.
    static void make(const fs::path& folder, const std::vector<std::string>& files,
                     const std::vector<std::string>& folders)
    {
        fs::create_directories(folder);
        // Each file gets the one byte x, so it exists but is no picture; the tests here depend on
        // names and on file or folder, not on contents. The temporary stream closes at the end of
        // the statement, so the file is complete before the next step.
        for (const std::string& file : files) std::ofstream(folder / file).put('x');
        // A folder may bear a picture's name, as obj16.pcx does in sheetIsAFolder.
        for (const std::string& sub : folders) fs::create_directories(folder / sub);
    }
    fs::path scratch;
    fs::path data;
};

// Runs the choice over each mix of pictures present, with the folder named and as the current one,
// and holds holdsPictures to the same table.
TEST_F(PictureFolders, OwnPicturesAreUsedOrTheMissingOneNamed)
{
    // The refusal starts with the same words whether the folder was named or is the current one,
    // so these texts serve both kinds of row. Only a named folder is refused for holding neither
    // picture; an empty current folder gives way to the data folder.
    const char* sheetOnly = " holds obj16.pcx but not obj16bg.pcx, the background";
    const char* backgroundOnly = " holds obj16bg.pcx but not obj16.pcx, the sprite sheet";
    const char* neither = " holds neither obj16.pcx nor obj16bg.pcx";
    // The row otherCase needs a file system that tells upper from lower case: there OBJ16.PCX is
    // not obj16.pcx, the folder counts as holding neither picture, and the data folder is chosen.
    // In sheetIsAFolder the folder called obj16.pcx does not count as a sheet, so the answer is
    // that of backgroundOnly.
    const FolderCase cases[] = {
        {"empty", {}, {}, false, "data", ""},
        {"sheetOnly", {"obj16.pcx"}, {}, false, "", sheetOnly},
        {"backgroundOnly", {"obj16bg.pcx"}, {}, false, "", backgroundOnly},
        {"both", {"obj16.pcx", "obj16bg.pcx"}, {}, false, "current", ""},
        {"otherCase", {"OBJ16.PCX", "OBJ16BG.PCX"}, {}, false, "data", ""},
        {"sheetIsAFolder", {"obj16bg.pcx"}, {"obj16.pcx"}, false, "", backgroundOnly},
        {"namedEmpty", {}, {}, true, "", neither},
        {"namedSheetOnly", {"obj16.pcx"}, {}, true, "", sheetOnly},
        {"namedBackgroundOnly", {"obj16bg.pcx"}, {}, true, "", backgroundOnly},
        {"namedBoth", {"obj16.pcx", "obj16bg.pcx"}, {}, true, "current", ""},
    };
    for (const FolderCase& c : cases) {
        const fs::path folder = scratch / c.name;
        make(folder, c.files, c.folders);
        // Left empty unless the case names its folder.
        std::optional<fs::path> asked;
        if (c.named) asked = folder;
        // Named, the folder is not the current one: that must not matter.
        launch::PictureFolder got = launch::choosePictureFolder(asked, c.named ? scratch : folder, data);
        // A refused case, with "" in chosen, expects an empty path: for sheetOnly neither its own
        // folder nor the data folder may come back.
        const fs::path expected = std::string(c.chosen) == "current" ? folder
                                  : std::string(c.chosen) == "data"  ? data
                                                                     : fs::path();
        EXPECT_EQ(got.folder, expected) << c.name;
        // Only "current" rows hold both pictures as files; "data" and "" alike mean that at least
        // one is lacking.
        EXPECT_EQ(launch::holdsPictures(folder), std::string(c.chosen) == "current") << c.name;
        // True when the text has a first character. Below, rfind from position 0 can match only at
        // the start, so the message must begin with the full path and the problem but may go on
        // after it, as it does when it adds where the data folder is.
        if (*c.problem) {
            // Where it looked, in full, then what is missing.
            EXPECT_EQ(got.problem.rfind(fs::absolute(folder).lexically_normal().string() + c.problem, 0), 0u)
                << c.name << ": " << got.problem;
        } else {
            EXPECT_EQ(got.problem, "") << c.name;
        }
    }
    // The current folder's lone picture also says where the installed ones are.
    EXPECT_NE(launch::choosePictureFolder({}, scratch / "sheetOnly", data).problem.find(data.string()),
              std::string::npos);
}

// The data folder, which holds both pictures, is also passed as the current one. Any fallback
// would therefore give a folder that is not empty and fail the test.
TEST_F(PictureFolders, NamedFolderThatIsNoFolderIsRefused)
{
    // Scratch already exists here, because SetUp made the data folder below it.
    std::ofstream(scratch / "a-file").put('x');
    struct Case {
        fs::path asked;
        const char* says;
    };
    // For a-file the text before the path is empty, so only the path itself is looked for; what is
    // wrong with it is checked after the loop.
    for (const Case& c : {Case{scratch / "absent", "cannot use "}, Case{scratch / "a-file", ""}}) {
        launch::PictureFolder got = launch::choosePictureFolder(c.asked, data, data);
        EXPECT_TRUE(got.folder.empty()) << c.asked;
        EXPECT_NE(got.problem.find(std::string(c.says) + c.asked.string()), std::string::npos) << got.problem;
    }
    EXPECT_NE(launch::choosePictureFolder(scratch / "absent", data, data).problem.find("No such file"),
              std::string::npos);
    EXPECT_NE(launch::choosePictureFolder(scratch / "a-file", data, data).problem.find("is not a folder"),
              std::string::npos);
}

// A picture named alone, and the other from the folder named or from where
// it would come without one.
TEST_F(PictureFolders, PicturesNamedAloneComeWithTheOtherFromWhereItWould)
{
    // This folder has a background but no obj16.pcx, and folder.pcx is a folder, for the case that
    // names it as a picture.
    make(scratch / "here", {"obj16bg.pcx", "mine.pcx"}, {"folder.pcx"});
    make(scratch / "sheetOnly", {"obj16.pcx"}, {});
    const fs::path here = scratch / "here", mine = here / "mine.pcx";
    // The two wanted paths are empty when the choice is refused. That holds for both: a sheet that
    // is there is not returned if its background cannot be found.
    struct Case {
        const char* what;
        std::optional<fs::path> asked, sheet, background;
        fs::path current;
        fs::path wantSheet, wantBackground;
        const char* problem;  // found in the line; "" for none
    };
    // A named folder comes before the current one and is not filled up from elsewhere: with
    // sheetOnly named and mine as the sheet, the choice is refused although both here and data
    // hold obj16bg.pcx. In the last row no folder was named, so the lacking background is no
    // refusal: the sheet comes back with an empty background and no problem.
    const Case cases[] = {
        {"a sheet, the background here", {}, mine, {}, here, mine, here / "obj16bg.pcx", ""},
        {"a background, the sheet installed", {}, {}, mine, here, data / "obj16.pcx", mine, ""},
        {"a background, the sheet from the folder", scratch / "sheetOnly", {}, mine, here,
         scratch / "sheetOnly" / "obj16.pcx", mine, ""},
        {"a sheet, a folder without the background", scratch / "sheetOnly", mine, {}, here, {}, {},
         "sheetOnly holds no obj16bg.pcx, the background"},
        {"both", {}, mine, here / "obj16bg.pcx", scratch, mine, here / "obj16bg.pcx", ""},
        {"a sheet that is not there", {}, here / "absent.pcx", {}, here, {}, {}, "No such file or directory"},
        {"a background that is a folder", {}, {}, here / "folder.pcx", here, {}, {}, "is a folder, not a picture"},
        {"a sheet, no background anywhere", {}, mine, {}, scratch / "sheetOnly", mine, {}, ""},
    };
    for (const Case& c : cases) {
        // The word "anywhere" in a row's text switches the data folder to one that was never made.
        // Only the last row has it, and rewording that row would change what it tests.
        const fs::path noData = std::string(c.what).find("anywhere") != std::string::npos ? scratch / "none" : data;
        launch::PictureFiles got = launch::choosePictureFiles(c.asked, c.sheet, c.background, c.current, noData);
        EXPECT_EQ(got.sheet, c.wantSheet) << c.what;
        EXPECT_EQ(got.background, c.wantBackground) << c.what;
        if (*c.problem) {
            EXPECT_NE(got.problem.find(c.problem), std::string::npos) << c.what << ": " << got.problem;
        } else {
            EXPECT_EQ(got.problem, "") << c.what;
        }
    }
}

// Without pictures anywhere the demo runs where it is and names them itself.
TEST_F(PictureFolders, NoPicturesAnywhereRunsInTheCurrentFolder)
{
    const fs::path empty = scratch / "empty";
    make(empty, {}, {});
    // The folder no-data is never made. With a data folder present, the same empty current folder
    // would give way to it, as in the case "empty" above.
    launch::PictureFolder got = launch::choosePictureFolder({}, empty, scratch / "no-data");
    EXPECT_EQ(got.folder, empty);
    EXPECT_EQ(got.problem, "");
}

TEST(LauncherCommandLine, AnswersOrRunsOrRefuses)
{
    using Kind = launch::Command::Kind;
    // The expected folder and play are null for help, version and usage rows, even when the
    // arguments held them: a refused or answered command line hands on neither.
    struct Case {
        std::vector<std::string_view> arguments;
        Kind kind;
        const char* folder;  // null: none
        const char* error;
        const char* play = nullptr;  // null: none
    };
    // A --help wins over --version and over an unknown option before it. After -- each argument is
    // a folder, so "-- --play x" is refused as two folders. An option that takes a value takes the
    // next argument whatever it looks like: "--play -- x" reads keys from "--" and leaves x as the
    // folder. An empty value counts as a lacking one.
    const Case cases[] = {
        {{}, Kind::run, nullptr, ""},
        {{"pictures"}, Kind::run, "pictures", ""},
        {{"--", "-odd"}, Kind::run, "-odd", ""},
        {{"-"}, Kind::run, "-", ""},
        {{"--help"}, Kind::help, nullptr, ""},
        {{"-h"}, Kind::help, nullptr, ""},
        {{"-x", "--help"}, Kind::help, nullptr, ""},
        {{"--version", "--help"}, Kind::help, nullptr, ""},
        {{"--version"}, Kind::version, nullptr, ""},
        {{"a", "--version"}, Kind::version, nullptr, ""},
        {{"--", "--help"}, Kind::run, "--help", ""},
        {{"-v"}, Kind::usage, nullptr, "unknown option -v"},
        {{"--bogus"}, Kind::usage, nullptr, "unknown option --bogus"},
        {{"pictures", "--bogus"}, Kind::usage, nullptr, "unknown option --bogus"},
        {{"a", "b"}, Kind::usage, nullptr, "one folder of pictures at most"},
        {{""}, Kind::usage, nullptr, "an empty folder name"},
        {{"--play", "a.keys"}, Kind::run, nullptr, "", "a.keys"},
        {{"--play", "-a.keys", "pictures"}, Kind::run, "pictures", "", "-a.keys"},
        {{"pictures", "--play=a.keys"}, Kind::run, "pictures", "", "a.keys"},
        {{"--play", "--", "x"}, Kind::run, "x", "", "--"},
        {{"--play", "-"}, Kind::run, nullptr, "", "-"},  // the standard input
        {{"--", "--play", "x"}, Kind::usage, nullptr, "one folder of pictures at most"},
        {{"--player"}, Kind::usage, nullptr, "unknown option --player"},
        {{"--play"}, Kind::usage, nullptr, "--play needs a file of keys"},
        {{"--play="}, Kind::usage, nullptr, "--play needs a file of keys"},
        {{"--play", ""}, Kind::usage, nullptr, "--play needs a file of keys"},
        {{"--play", "a", "--play=b"}, Kind::usage, nullptr, "one --play at most"},
        {{"--play", "a", "--help"}, Kind::help, nullptr, ""},
        {{"--sprites", "s.pcx", "pictures"}, Kind::run, "pictures", ""},
        {{"--background=b.pcx", "--sprites", "s.pcx"}, Kind::run, nullptr, ""},
        {{"--background"}, Kind::usage, nullptr, "--background needs a picture"},
        {{"--sprites="}, Kind::usage, nullptr, "--sprites needs a picture"},
        {{"--sprites", "a", "--sprites", "b"}, Kind::usage, nullptr, "one --sprites at most"},
        {{"--sprites", "a", "--background", "b", "pictures"}, Kind::usage, nullptr,
         "--sprites and --background name both pictures: no folder of pictures with them"},
        {{"--backgrounds"}, Kind::usage, nullptr, "unknown option --backgrounds"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Joins the arguments so that a failure shows which command line it was.
        for (std::string_view a : c.arguments) shown += std::string(a) + " ";
        launch::Command got = launch::parseCommandLine(c.arguments);
        EXPECT_EQ(got.kind, c.kind) << shown;
        EXPECT_EQ(got.folder.has_value(), c.folder != nullptr) << shown;
        // EXPECT_EQ goes on after a failure, so a folder that is lacking must not be read here;
        // the line before has already reported it.
        if (c.folder && got.folder) {
            EXPECT_EQ(*got.folder, fs::path(c.folder)) << shown;
        }
        EXPECT_EQ(got.error, c.error) << shown;
        EXPECT_EQ(got.play.has_value(), c.play != nullptr) << shown;
        if (c.play && got.play) {
            EXPECT_EQ(*got.play, fs::path(c.play)) << shown;
        }
    }
}

// Both parts are found from the parent of the commands' folder: /opt/x/bin leads to /opt/x/share
// and /opt/x/libexec. The paths need not exist.
TEST(InstallLayout, PartsLieBesideTheCommands)
{
    const fs::path commands = "/opt/x/bin";
    EXPECT_EQ(launch::dataFolder(commands), fs::path("/opt/x/share/spritedemo"));
    EXPECT_EQ(launch::programFile(commands), fs::path("/opt/x/libexec/spritedemo/spritedemo"));
    // The running program here is the test itself. On Linux /proc/self/exe is a link to it, which
    // canonical follows before the file name is taken off.
    EXPECT_EQ(launch::ownFolder(), fs::canonical("/proc/self/exe").parent_path());
}
