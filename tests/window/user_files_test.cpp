// The files the window reads and writes for the user, where the user's
// folders hold something hostile or nothing can be written: nothing hangs,
// nothing grows without bound, nothing the user made is replaced, and a
// recording is not thrown away. The 4:3 screenshot, read back with libspng;
// a recording's GIF, made by a stand-in for the capture tool.
#include "platform/session.h"
#include "platform/picture_file/output_file.h"
#include "platform/window/clips.h"
#include "platform/window/screenshot.h"
#include "platform/window/small_file.h"
#include "platform/window/user_files.h"
#include "platform/window/user_folders.h"
#include "platform/window/window_file.h"

#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, because the iterator on a failed stream
// is at its end at once. A comparison with "" therefore does not show that a file exists.
std::string fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Replaces what the file held, and follows a link to its target as any ordinary open does.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A home folder of the test's own, the environment pointed at it and put
// back afterwards. A read that blocks ends the test by SIGALRM, not ctest's
// timeout.
class UserFolders : public testing::Test {
protected:
    void SetUp() override
    {
        // Only variables that are set get an entry, so TearDown can tell one that was unset from
        // one that was set to an empty string, and put back either.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
            if (const char* value = std::getenv(name)) saved[name] = value;
        }
        // mkdtemp replaces the six X in this buffer with a unique ending and makes the folder, so
        // home is taken from the string only after the call.
        std::string pattern = (fs::temp_directory_path() / "spritedemo-kept-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        config = home / ".config";
        fs::create_directories(config);
        setenv("HOME", home.c_str(), 1);
        // With both XDG variables unset, the code under test has to work its folders out from
        // HOME: settings in .config, pictures in the folder that user-dirs.dirs names or in the
        // home folder itself.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
        alarm(60);
    }

    void TearDown() override
    {
        alarm(0);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
            auto value = saved.find(name);
            if (value == saved.end()) {
                unsetenv(name);
            } else {
                setenv(name, value->second.c_str(), 1);
            }
        }
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn into a failure of the test.
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    std::map<std::string, std::string> saved;
    fs::path home;
    fs::path config;
};

// Something in the place of a file of settings that is not one to read.
struct HostileNode {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool replaceable;  // a regular file, only too long
    // The reason as it appears in the message. For the file that is too long it is only the start,
    // as the limit in bytes follows it.
    const char* why;
};

void PrintTo(const HostileNode& node, std::ostream* out) { *out << node.name; }

const HostileNode hostileNodes[] = {
    {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false, "it is a FIFO"},
    {"linkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false, "it is a character device"},
    {"folder", [](const fs::path& p) { fs::create_directory(p); }, false, "it is a folder"},
    {"threeGigabytes",
     [](const fs::path& p) {
         // resize_file needs a file that exists, so an empty one is made first. 3 << 30 is
         // 3,221,225,472 bytes, more than a signed 32-bit size can hold.
         writeText(p, "");
         fs::resize_file(p, 3ull << 30);  // sparse: costs no space
     },
     true, "it is longer than"},
};

// UserFolders already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class HostileSettings : public UserFolders, public testing::WithParamInterface<HostileNode> {};

TEST_P(HostileSettings, UserDirsIsNotReadAndPicturesGoHomeWithOneLine)
{
    fs::path dirs = config / "user-dirs.dirs";
    GetParam().make(dirs);
    fs::create_directory(home / "Shots");
    testing::internal::CaptureStderr();
    // Asked twice, because the complaint may be printed only once: both calls must give the home
    // folder, and the captured output must equal a single line. Each parameter has a new home
    // folder, so its line is due even if an earlier one was printed by the same process.
    std::optional<fs::path> first = window::picturesFolder();
    std::optional<fs::path> second = window::picturesFolder();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, home);
    EXPECT_EQ(second, home);
    // The whole text is compared, so a second line or a repeated one would fail here. Only the
    // file that is too long has the limit and "bytes" after its reason.
    EXPECT_EQ(said, "spritedemo: " + dirs.string() + " is not read: " + GetParam().why +
                        (GetParam().replaceable ? " " + std::to_string(window::userDirsLimit) + " bytes" : "") +
                        "; pictures go into " + home.string() + "\n");
}

TEST_P(HostileSettings, WindowFileIsNotReadAndOnlyARegularOneIsReplaced)
{
    fs::path ini = config / "window.ini";
    GetParam().make(ini);
    // symlink_status looks at the node itself, so the link to /dev/zero counts as a link here. If
    // a write replaced it with a regular file, the comparison further down would show it.
    fs::file_type before = fs::symlink_status(ini).type();
    // Starts as true so that the false expected for a FIFO, a device or a folder has to come from
    // readWindowFile.
    bool mayReplace = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(window::readWindowFile(ini, &mayReplace), std::nullopt);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mayReplace, GetParam().replaceable);
    EXPECT_NE(said.find(ini.string()), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().why), std::string::npos) << said;
    // The first newline must be the last character, which means exactly one line. Empty output
    // would pass as well, since 0 - 1 wraps round to npos, but the two searches above rule that
    // out.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    if (!GetParam().replaceable) {
        // Were it written anyway, it would be refused, the node left as it was.
        testing::internal::CaptureStderr();
        // Goes ahead although mayReplace said no, to show that the writer refuses such a node by
        // itself and does not depend on its caller having asked.
        window::writeWindowFile(ini, {640, 480});
        said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::symlink_status(ini).type(), before);
        EXPECT_NE(said.find("the window is not remembered"), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Nodes, HostileSettings, testing::ValuesIn(hostileNodes),
                         [](const testing::TestParamInfo<HostileNode>& info) { return std::string(info.param.name); });

// The limit is inclusive: four bytes are read with a limit of 4 and are too long for a limit of 3,
// directly and through the link alike. A link that leads nowhere has the same status as a name
// that is not there.
TEST_F(UserFolders, SmallFileReadsARegularFileThroughALinkUpToItsLimit)
{
    writeText(home / "four", "1234");
    fs::create_symlink(home / "four", home / "link");
    for (const fs::path& path : {home / "four", home / "link"}) {
        window::SmallFile exact = window::readSmallFile(path, 4);
        EXPECT_EQ(exact.status, window::SmallFile::Status::read);
        EXPECT_EQ(exact.text, "1234");
        EXPECT_EQ(window::readSmallFile(path, 3).status, window::SmallFile::Status::tooLong);
    }
    EXPECT_EQ(window::readSmallFile(home / "none", 4).status, window::SmallFile::Status::missing);
    fs::create_symlink(home / "none", home / "dangling");
    EXPECT_EQ(window::readSmallFile(home / "dangling", 4).status, window::SmallFile::Status::missing);
}

TEST_F(UserFolders, UserDirsStillNamesThePicturesFolder)
{
    fs::create_directory(home / "Shots");
    // The comment line has to be skipped, the quotes taken off and $HOME replaced by the home
    // folder for this to give home/Shots. A good file also causes no output.
    writeText(config / "user-dirs.dirs", "# a comment\nXDG_PICTURES_DIR=\"$HOME/Shots\"\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(window::picturesFolder(), home / "Shots");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// window.ini kept with the user's other settings elsewhere, linked from here.
struct LinkedWindowFile {
    const char* name;
    // A target that begins with HOME has those four letters replaced by the test's home folder,
    // whose name is known only at run time. Other targets go into the link as they stand.
    const char* target;  // the link's text, from the settings folder
    const char* file;    // where the file is then, from the home folder
};

void PrintTo(const LinkedWindowFile& c, std::ostream* out) { *out << c.name; }

class WindowFileLink : public UserFolders, public testing::WithParamInterface<LinkedWindowFile> {};

TEST_P(WindowFileLink, IsWrittenThroughAndStaysALink)
{
    fs::path folder = config / "spritedemo";
    fs::create_directories(folder);
    fs::create_directories(home / "dotfiles");
    fs::path ini = folder / "window.ini";
    std::string target = GetParam().target;
    // substr(4) drops the letters HOME and keeps the slash, so "HOME/dotfiles/window.ini" becomes
    // the home folder's path followed by "/dotfiles/window.ini".
    if (target.starts_with("HOME")) target = home.string() + target.substr(4);
    fs::create_symlink(target, ini);
    // The second link's target is relative and counts from dotfiles, so the chain ends at
    // dotfiles/window.ini. Taken from the settings folder instead, the same text would lead back
    // to the first link and go round for ever.
    if (std::string(GetParam().name) == "chainOfLinks") fs::create_symlink("window.ini", home / "dotfiles" / "link.ini");
    fs::path file = home / GetParam().file;

    testing::internal::CaptureStderr();
    // The file at the end of the links does not exist yet, so the write has to follow them to a
    // name where nothing is and make the file there, not put a regular file in the link's place.
    window::writeWindowFile(ini, {700, 500, true, 40, 30, false});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ini)));
    // The link must still hold the very text it was made with, so a link made anew with a resolved
    // path would fail here.
    EXPECT_EQ(fs::read_symlink(ini), target);
    EXPECT_EQ(fileText(file), window::windowFileText({700, 500, true, 40, 30, false}));
    // Starts as false, the opposite of what is expected, so the true must have been set by the
    // read.
    bool mayReplace = false;
    std::optional<window::WindowPlace> read = window::readWindowFile(ini, &mayReplace);
    ASSERT_TRUE(read);
    EXPECT_TRUE(mayReplace);
    EXPECT_EQ(read->width, 700);
    EXPECT_EQ(read->x, 40);
    // Nothing left beside either name.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, WindowFileLink,
    testing::Values(LinkedWindowFile{"relative", "../../dotfiles/window.ini", "dotfiles/window.ini"},
                    LinkedWindowFile{"absolute", "HOME/dotfiles/window.ini", "dotfiles/window.ini"},
                    LinkedWindowFile{"chainOfLinks", "HOME/dotfiles/link.ini", "dotfiles/window.ini"}),
    [](const testing::TestParamInfo<LinkedWindowFile>& info) { return std::string(info.param.name); });

// Every name under a folder, its own folders' contents too, not followed
// through links.
std::set<fs::path> everythingUnder(const fs::path& folder)
{
    // A set, so that two listings compare equal whatever order the file system returns the names
    // in.
    std::set<fs::path> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path());
    return names;
}

// A link whose file cannot be written where it points (as root too): one
// line that names that file, and nothing made, neither the folders the link
// names nor the file. (Made anyway, a link's folders would appear wherever
// anyone points it, the root folder included.)
class WindowFileLinkNowhere : public UserFolders, public testing::WithParamInterface<LinkedWindowFile> {};

TEST_P(WindowFileLinkNowhere, IsOneLineAndMakesNothing)
{
    fs::path folder = config / "spritedemo";
    fs::create_directories(folder);
    // An ordinary file where the throughAFile case has a folder in its path. Nothing can be made
    // below it whatever the user's rights, so that case fails for root too.
    writeText(home / "a file", "");
    fs::path ini = folder / "window.ini";
    std::string target = GetParam().target;
    if (target.starts_with("HOME")) target = home.string() + target.substr(4);
    fs::create_symlink(target, ini);
    // Taken after the link is made and before the write, so any difference afterwards is the
    // write's doing. Here dotfiles is not made beforehand, so for the relative link it counts as a
    // missing folder as well.
    std::set<fs::path> before = everythingUnder(home);

    testing::internal::CaptureStderr();
    window::writeWindowFile(ini, {700, 500, true, 40, 30, false});
    std::string said = testing::internal::GetCapturedStderr();

    // The message names the link's target and not window.ini. A relative target is appended to the
    // link's folder as it stands, with its "../.." still in it, so the expected path is not
    // normalized either.
    fs::path named = fs::path(target).is_absolute() ? fs::path(target) : folder / target;
    EXPECT_TRUE(said.starts_with("spritedemo: the window is not remembered: cannot write " + named.string() + ": "))
        << said;
    // Checks the table itself: both spellings must mean the same place. weakly_canonical resolves
    // ".." although the end of the path does not exist, where canonical would fail.
    EXPECT_EQ(fs::weakly_canonical(named), fs::weakly_canonical(home / GetParam().file));
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(everythingUnder(home), before);
    EXPECT_EQ(fs::read_symlink(ini), target);
}

INSTANTIATE_TEST_SUITE_P(
    Links, WindowFileLinkNowhere,
    testing::Values(LinkedWindowFile{"relativeIntoAMissingFolder", "../../dotfiles/new/window.ini", "dotfiles/new/window.ini"},
                    LinkedWindowFile{"absoluteIntoMissingFolders", "HOME/not/there/window.ini", "not/there/window.ini"},
                    LinkedWindowFile{"throughAFile", "HOME/a file/window.ini", "a file/window.ini"}),
    [](const testing::TestParamInfo<LinkedWindowFile>& info) { return std::string(info.param.name); });

// Goes through the choices in turn: neither variable set, then a relative XDG_CONFIG_HOME, which
// counts as not set, then an absolute one, which is enough without HOME. The program's own folder
// is appended to it.
TEST_F(UserFolders, NoSettingsFolderSaysWhy)
{
    unsetenv("HOME");
    std::string why;
    EXPECT_EQ(window::settingsFolder(&why), std::nullopt);
    EXPECT_EQ(why, "neither HOME nor XDG_CONFIG_HOME is set to an absolute path");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(window::settingsFolder(&why), std::nullopt);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(window::settingsFolder(&why), config / "spritedemo");
}

// The names of the pictures folder's files sort by the time they were made,
// the number of the second's file last.
TEST(TimedFileName, SortsByTimeWithTheSecondsNumberLast)
{
    struct Case {
        int year, month, day, hour, minute, second;
        // The number among the files of one second, written with three digits, so 7 becomes 007;
        // -1 leaves the number and its dash out.
        int sequence;
        const char* extension;
        const char* name;
    };
    const Case cases[] = {
        {2024, 1, 31, 23, 59, 59, 7, ".png", "spritedemo-20240131-235959-007.png"},
        {2001, 2, 3, 4, 5, 6, 0, ".png", "spritedemo-20010203-040506-000.png"},
        {2001, 2, 3, 4, 5, 6, 999, ".png", "spritedemo-20010203-040506-999.png"},
        {1999, 12, 1, 0, 0, 0, -1, ".keys", "spritedemo-19991201-000000.keys"},
    };
    for (const Case& c : cases) {
        std::tm time{};
        // tm counts years from 1900 and months from 0, so 2024 and January go in as 124 and 0 and
        // must come out as 202401. The fields not set here stay zero, so the name can rest only on
        // these six.
        time.tm_year = c.year - 1900;
        time.tm_mon = c.month - 1;
        time.tm_mday = c.day;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        time.tm_sec = c.second;
        EXPECT_EQ(window::timedFileName(time, c.sequence, c.extension), c.name);
    }
}

// F12 into a home folder with no pictures folder, and with no home folder.
TEST_F(UserFolders, ScreenshotGoesHomeOrSaysWhyNot)
{
    // One colour index for the whole picture and an all-zero palette are enough here: only the
    // file's place, name and signature are checked, not its pixels.
    const std::vector<std::uint8_t> pixels(platform::pictureBytes, 1);
    const platform::Palette registers{};
    window::FileReport taken = window::takeScreenshot(pixels.data(), registers);
    EXPECT_FALSE(taken.failed);
    ASSERT_TRUE(taken.note.starts_with("screenshot in " + home.string() + "/spritedemo-")) << taken.note;
    // "screenshot in " is 14 characters long, so the rest of the note is the path. The name ends
    // in -000 because numbering begins at 0, and the first eight bytes must be the PNG signature.
    fs::path file = taken.note.substr(14);
    EXPECT_TRUE(file.string().ends_with("-000.png")) << file;
    EXPECT_EQ(fileText(file).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(taken.notice, "Screenshot saved: " + file.filename().string());

    // HOME now names a folder that does not exist. The report must say so and not make the folder,
    // and on failure the notice carries the same text as the note.
    fs::path gone = home / "gone";
    setenv("HOME", gone.c_str(), 1);
    window::FileReport none = window::takeScreenshot(pixels.data(), registers);
    EXPECT_TRUE(none.failed);
    EXPECT_TRUE(none.note.starts_with("no screenshot: cannot write " + gone.string() + "/spritedemo-")) << none.note;
    EXPECT_EQ(none.notice, none.note);
}

// F12 with screenshot43: beside the 320 x 200 file, the same picture with
// each pixel 5 wide and 6 tall, in the same colours. Pixels whose index
// encodes their place show at once which one landed where.
TEST_F(UserFolders, ScreenshotAtFourByThreeIsEachPixelFiveBySix)
{
    std::vector<std::uint8_t> pixels(platform::pictureBytes);
    // The index goes up by 3 for each step right and by 7 for each row down, wrapping at 256.
    // Pixel 650 is column 10 of row 2 and gets 30 + 14 = 44.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 320 * 3 + i / 320 * 7);
    platform::Palette registers{};
    // The remainder keeps the values within 0 to 63, the range of a VGA palette register; entry 13
    // wraps from 65 to 1.
    for (std::size_t i = 0; i < registers.size(); ++i) registers[i] = static_cast<std::uint8_t>(i * 5 % 64);

    window::FileReport taken = window::takeScreenshot(pixels.data(), registers, true);
    EXPECT_FALSE(taken.failed) << taken.note;
    ASSERT_TRUE(taken.note.starts_with("screenshot in " + home.string() + "/spritedemo-")) << taken.note;
    // The note holds the full path of the exact file, then " and " and the bare name of the copy.
    // The path is cut out from between the 14 characters in front and that word.
    fs::path exact = taken.note.substr(14, taken.note.find(" and ") - 14);
    fs::path copy = window::fourByThreeName(exact);
    EXPECT_EQ(copy.parent_path(), exact.parent_path());
    EXPECT_EQ(copy.filename().string(), exact.stem().string() + "-4x3.png");
    EXPECT_EQ(taken.note, "screenshot in " + exact.string() + " and " + copy.filename().string());
    EXPECT_EQ(taken.notice, "Screenshot saved: " + exact.filename().string() + " and its 4:3 copy");

    testing_support::DecodedPicture small = testing_support::decodePng(testing_support::readFile(exact.string()));
    testing_support::DecodedPicture large = testing_support::decodePng(testing_support::readFile(copy.string()));
    ASSERT_EQ(small.fault, "");
    ASSERT_EQ(large.fault, "");
    // The exact file must give back the indices themselves, not just the same colours, so a
    // palette put in another order would fail.
    EXPECT_EQ(small.indices, pixels);
    ASSERT_EQ(large.width, 1600u);
    ASSERT_EQ(large.height, 1200u);
    EXPECT_EQ(large.palette, small.palette);
    // The differences are counted and checked once, since a check for each of the 1,920,000 pixels
    // could fill the log with failures.
    std::size_t wrong = 0;
    for (std::size_t y = 0; y < large.height; ++y) {
        // Integer division maps each block of 5 by 6 back to its source pixel. The last one,
        // column 1599 of row 1199, goes back to column 319 of row 199, which is index 63999, the
        // final one.
        for (std::size_t x = 0; x < large.width; ++x) wrong += large.indices[y * 1600 + x] != pixels[y / 6 * 320 + x / 5];
    }
    EXPECT_EQ(wrong, 0u);

    // Without the setting, the one file alone.
    std::size_t before = std::distance(fs::directory_iterator(home), fs::directory_iterator());
    window::FileReport plain = window::takeScreenshot(pixels.data(), registers);
    EXPECT_EQ(plain.note.find(" and "), std::string::npos) << plain.note;
    EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), before + 1);
}

// The 4:3 copy's name is taken only where nothing is.
TEST_F(UserFolders, NewFileAtANameNeverReplacesWhatIsThere)
{
    const std::vector<std::uint8_t> mine{'m', 'i', 'n', 'e'};
    fs::path free = home / "a-4x3.png";
    window::WrittenFile written = window::writeNewFileAt(free, mine);
    EXPECT_EQ(written.failure, "");
    EXPECT_EQ(fileText(free), "mine");
    // The second write brings different bytes, so the unchanged "mine" shows that the file was
    // neither replaced nor appended to.
    window::WrittenFile again = window::writeNewFileAt(free, {'x'});
    EXPECT_EQ(again.failure, "a-4x3.png is already there");
    EXPECT_EQ(fileText(free), "mine");
    window::WrittenFile nowhere = window::writeNewFileAt(home / "gone" / "b.png", mine);
    EXPECT_TRUE(nowhere.failure.starts_with("cannot write " + (home / "gone").string())) << nowhere.failure;
    // Neither the write that succeeded nor the two that were refused may leave a working file of
    // their own in the folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(home)) {
        EXPECT_TRUE(entry.path() == config || entry.path() == free) << "left behind: " << entry.path();
    }
}

// A recording's GIF where a stand-in for the capture tool makes it: the
// stand-in's GIF is a copy of the .keys file it was handed, and it notes
// its arguments and the folder it ran in. The window runs in a folder of
// pictures of its own.
class Clips : public UserFolders {
protected:
    void SetUp() override
    {
        // The base goes first because it makes the home folder that every path below is built
        // from.
        UserFolders::SetUp();
        // The current folder belongs to the whole process, so it is noted here and put back in
        // TearDown.
        ran = fs::current_path();
        run = home / "run";
        fs::create_directories(run);
        writeText(run / "obj16.pcx", "");
        writeText(run / "obj16bg.pcx", "");
        fs::current_path(run);
        // Names a shell would take apart.
        shots = home / "Shots and 'quotes' $(x)";
        fs::create_directories(shots);
        keys = shots / "spritedemo-20250101-120000.keys";
        writeText(keys, "\\v2;1 \\s3t\\p5;");
    }

    void TearDown() override
    {
        // Leaves the run folder before the base removes it; otherwise the process would go on in a
        // folder that no longer exists, and later tests with it.
        fs::current_path(ran);
        UserFolders::TearDown();
    }

    // Writes a shell script that first records its arguments, one to a line, and its current
    // folder in the home folder's "called", then runs the given body. A later call replaces the
    // script. In the body, $2 is the recording and $4 the GIF to make.
    window::CaptureTool standIn(const std::string& body)
    {
        fs::path tool = home / "bin" / "spritedemo-capture";
        fs::create_directories(tool.parent_path());
        writeText(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" \"$(pwd)\" > \"$HOME/called\"\n" + body);
        // The kernel starts a script only if it is executable, and a newly written file is not.
        fs::permissions(tool, fs::perms::owner_all);
        return {tool, {}};
    }

    // finishedClips returns at once, with an empty list while the tool still runs, so it is asked
    // again every 5 ms. The loop has no limit of its own: the alarm from SetUp ends a wait that
    // would not stop.
    std::vector<window::FileReport> finished()
    {
        for (;;) {
            std::vector<window::FileReport> done = window::finishedClips(&clips);
            if (!done.empty()) return done;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    fs::path ran, run, shots, keys;
    window::Clips clips;
};

TEST_F(Clips, GifIsMadeBesideTheRecordingUnderItsName)
{
    window::CaptureTool tool = standIn("cp \"$2\" \"$4\"\n");
    window::FileReport started = window::startClip(&clips, keys, tool);
    EXPECT_EQ(started.note, "recording saved in " + keys.string() + "; making its GIF");
    EXPECT_EQ(started.notice, "Recording saved: spritedemo-20250101-120000.keys; making its GIF");
    EXPECT_FALSE(started.failed);
    // The clip stays in this list from the start until finishedClips has reported it, so it must
    // be there now and gone after the report.
    EXPECT_EQ(clips.making.size(), 1u);

    std::vector<window::FileReport> done = finished();
    fs::path gif = shots / "spritedemo-20250101-120000.gif";
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].note, "GIF in " + gif.string());
    EXPECT_EQ(done[0].notice, "GIF saved: spritedemo-20250101-120000.gif");
    EXPECT_FALSE(done[0].failed);
    EXPECT_TRUE(clips.making.empty());
    EXPECT_EQ(fileText(gif), fileText(keys));
    EXPECT_EQ(fileText(home / "called"), "--keys-file\n" + keys.string() + "\n--gif\n" + gif.string() + "\n" +
                                             run.string() + "\n");
    // A finished clip is reported once; asking again gives nothing.
    EXPECT_TRUE(window::finishedClips(&clips).empty());
}

TEST_F(Clips, GifNotMadeSaysWhyInTheToolsLastLine)
{
    struct Case {
        const char* body;
        const char* why;
    };
    // The first row writes two lines and only the last may be used, without the tool's name in
    // front of it. The other two write nothing, so the reason has to come from how the process
    // ended: its exit status or the signal.
    const Case cases[] = {
        {"echo 'spritedemo-capture: writing' >&2\necho 'spritedemo-capture: cannot write x.gif: No space left' >&2\n"
         "exit 1\n",
         "cannot write x.gif: No space left"},
        {"exit 4\n", "spritedemo-capture ended with status 4"},
        {"kill -KILL $$\n", "spritedemo-capture was ended by signal 9"},
    };
    for (const Case& c : cases) {
        // Each body replaces the script only after the run before it was reported as finished.
        // None of them makes a GIF, so its name is still free in the next round.
        window::startClip(&clips, keys, standIn(c.body));
        std::vector<window::FileReport> done = finished();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].note, std::string("no spritedemo-20250101-120000.gif: ") + c.why);
        EXPECT_EQ(done[0].notice, done[0].note);
        EXPECT_TRUE(done[0].failed);
    }
}

TEST_F(Clips, GifNotBegunSaysWhyAndTheRecordingStays)
{
    const std::string saved = "recording saved in " + keys.string() + "; no GIF: ";
    window::CaptureTool tool = standIn("cp \"$2\" \"$4\"\n");
    // A tool without a program carries the reason it was not found, and that reason goes into the
    // note word for word. The recording was saved before, so the note begins with that although
    // the report counts as failed.
    window::FileReport none = window::startClip(&clips, keys, {{}, "spritedemo-capture is not in /nowhere"});
    EXPECT_EQ(none.note, saved + "spritedemo-capture is not in /nowhere");
    EXPECT_TRUE(none.failed);

    fs::path gif = shots / "spritedemo-20250101-120000.gif";
    writeText(gif, "another's");
    window::FileReport taken = window::startClip(&clips, keys, tool);
    EXPECT_EQ(taken.note, saved + "spritedemo-20250101-120000.gif is already there");
    EXPECT_EQ(fileText(gif), "another's");
    fs::remove(gif);
    // The link leads nowhere, so a check that follows links would find the name free. It must
    // count as taken, with the same note as for a real file.
    fs::create_symlink("nowhere", gif);
    EXPECT_EQ(window::startClip(&clips, keys, tool).note, taken.note);
    fs::remove(gif);

    fs::remove(run / "obj16bg.pcx");
    window::FileReport elsewhere = window::startClip(&clips, keys, tool);
    EXPECT_EQ(elsewhere.note, saved + "the current folder does not hold both obj16.pcx and obj16bg.pcx, which "
                                      "spritedemo-capture needs");
    EXPECT_EQ(elsewhere.notice, elsewhere.note);
    EXPECT_TRUE(clips.making.empty());
    EXPECT_FALSE(fs::exists(home / "called"));
    EXPECT_EQ(fileText(keys), "\\v2;1 \\s3t\\p5;");
}

// Beside the program (a build tree, a Windows folder) first, then where an
// installation puts it.
TEST_F(UserFolders, CaptureToolIsFoundBesideTheProgramOrWhereItIsInstalled)
{
    fs::path program = home / "usr" / "libexec" / "spritedemo";
    fs::path bin = home / "usr" / "games";
    fs::create_directories(program);
    fs::create_directories(bin);
    // The second argument counts from the program's folder: usr/libexec/spritedemo/../../games is
    // usr/games. The message must show that path already tidied up, not with the dots in it.
    window::CaptureTool none = window::captureToolIn(program, "../../games");
    EXPECT_EQ(none.program, fs::path());
    EXPECT_EQ(none.missing, "spritedemo-capture is neither in " + program.string() + " nor in " + bin.string());
    writeText(bin / "spritedemo-capture", "");
    EXPECT_EQ(window::captureToolIn(program, "../../games").program, bin / "spritedemo-capture");
    writeText(program / "spritedemo-capture", "");
    EXPECT_EQ(window::captureToolIn(program, "../../games").program, program / "spritedemo-capture");
    fs::remove(program / "spritedemo-capture");
    // A folder of the right name beside the program must be passed over, and the search must go on
    // to the installed place.
    fs::create_directory(program / "spritedemo-capture");  // no program
    EXPECT_EQ(window::captureToolIn(program, "../../games").program, bin / "spritedemo-capture");
    fs::path empty = home / "empty";
    fs::create_directory(empty);
    // "." is the program's own folder, so both places are the same one and the message names it
    // once.
    EXPECT_EQ(window::captureToolIn(empty, ".").missing, "spritedemo-capture is not in " + empty.string());
}

// A recording that cannot be written (here: the pictures folder and the home
// folder are gone) is kept and written by the next F9 once it can be.
TEST_F(UserFolders, RecordingNotWrittenIsKeptUntilF9WritesIt)
{
    fs::path gone = home / "gone";
    setenv("HOME", gone.c_str(), 1);
    window::UserFiles files;
    window::SessionRecording& recording = files.recording;
    // This key is read before the recording is switched on, and the script is still expected to
    // begin with it, "\v2;1": a recording holds the keys from before F9 as well.
    platform::noteKeyRead(&platform::session().recorder, '1');
    EXPECT_EQ(window::toggleRecording(&recording).note, "");
    platform::noteKeyRead(&platform::session().recorder, 't');
    platform::notePollWithoutKey(&platform::session().recorder);
    platform::noteKeyRead(&platform::session().recorder, ' ');
    // The second F9 ends the recording and tries to write it. As that fails, the script moves into
    // recording.unwritten while the recorder stops all the same.
    window::FileReport kept = window::toggleRecording(&recording);
    EXPECT_FALSE(platform::session().recorder.recording);
    ASSERT_TRUE(recording.unwritten);
    std::string script = *recording.unwritten;
    EXPECT_EQ(script.substr(0, 5), "\\v2;1");
    EXPECT_TRUE(kept.note.starts_with("recording kept, not written: cannot write " + gone.string() + "/spritedemo-"))
        << kept.note;
    EXPECT_TRUE(kept.note.ends_with(".keys: No such file or directory; F9 tries again")) << kept.note;
    EXPECT_EQ(kept.notice, kept.note);
    EXPECT_TRUE(kept.failed);
    files.note = kept.note;
    EXPECT_EQ(window::sessionTitle({}, files), "spritedemo - " + kept.note);

    // While a script is waiting, F9 means another try at writing it and not a new recording, so
    // the recorder must stay off and the script must stay kept.
    EXPECT_TRUE(window::toggleRecording(&recording).failed);  // still nowhere to go
    EXPECT_TRUE(recording.unwritten);
    EXPECT_FALSE(platform::session().recorder.recording);

    // With the folder there, the next F9 succeeds and clears the kept script. The file must equal
    // the text saved before the failed tries, so nothing was added to it or lost in between.
    fs::create_directory(gone);
    window::FileReport written = window::toggleRecording(&recording);
    EXPECT_FALSE(recording.unwritten);
    EXPECT_FALSE(platform::session().recorder.recording);
    EXPECT_FALSE(written.failed);
    const std::string saved = "recording saved in ";
    ASSERT_TRUE(written.note.starts_with(saved)) << written.note;
    fs::path file = written.note.substr(saved.size());
    EXPECT_EQ(fileText(file), script);
    EXPECT_EQ(written.notice, "Recording saved: " + file.filename().string());
    EXPECT_EQ(std::distance(fs::directory_iterator(gone), fs::directory_iterator()), 1);

    EXPECT_EQ(window::toggleRecording(&recording).notice, "");  // F9 once written: a new recording
    EXPECT_TRUE(platform::session().recorder.recording);
}

// What another program may have put under a name between the look at it
// and the moment a new file appears there.
struct TakenName {
    const char* name;
    std::function<void(const fs::path&)> make;
};

void PrintTo(const TakenName& c, std::ostream* out) { *out << c.name; }

// What may sit at the name when the file is to appear there. The links are in the list because an
// open that follows them would write into the linked file or make the one that is not there.
const TakenName takenNames[] = {
    {"anothersRecording", [](const fs::path& p) { writeText(p, "another's"); }},
    {"danglingLink", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nowhere", p); }},
    {"linkToAFile",
     [](const fs::path& p) {
         writeText(p.parent_path() / "linked", "another's");
         fs::create_symlink("linked", p);
     }},
    {"folder", [](const fs::path& p) { fs::create_directory(p); }},
    {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
};

class NewFileName : public UserFolders, public testing::WithParamInterface<TakenName> {};

TEST_P(NewFileName, TakenAtTheLastMomentIsLeftAsItWas)
{
    fs::path name = home / "spritedemo-20250101-120000.keys";
    fs::path next = home / "spritedemo-20250101-120000-000.keys";
    picture_file::OutputFile file;
    picture_file::openNewOutput(&file, home, name.filename().string());
    picture_file::writeOutput(&file, reinterpret_cast<const std::uint8_t*>("mine"), 4);
    // The taker comes after the output was opened and written, which is the moment between look
    // and commit. It can only be made because the bytes are not yet under the final name.
    GetParam().make(name);
    // What the name holds, where it leads to a file.
    auto held = [&name] { return fs::is_regular_file(name) ? fileText(name) : std::string(); };
    fs::file_type before = fs::symlink_status(name).type();
    std::string beforeText = held();

    // A refused commit must leave the output usable: the same four bytes are then committed under
    // the next name without being written again.
    EXPECT_FALSE(picture_file::commitNewOutput(&file, name));
    EXPECT_TRUE(picture_file::commitNewOutput(&file, next));

    EXPECT_EQ(fs::symlink_status(name).type(), before);
    EXPECT_EQ(held(), beforeText);
    EXPECT_EQ(fileText(next), "mine");
    for (const fs::directory_entry& entry : fs::directory_iterator(home)) {
        // Other than the settings folder, no entry may begin with a dot, so a hidden working file
        // left by either commit would be found. The files the taker made have ordinary names.
        EXPECT_TRUE(entry.path() == config || entry.path().filename().string().front() != '.')
            << "left behind: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Nodes, NewFileName, testing::ValuesIn(takenNames),
                         [](const testing::TestParamInfo<TakenName>& info) { return std::string(info.param.name); });

// Files of the same second from two programs at once, as when a logout
// ends two recording windows together: each file is kept under a name of
// its own, none written over by the other's.
struct NewFileKind {
    const char* name;
    const char* extension;
    bool numbered;
};

void PrintTo(const NewFileKind& kind, std::ostream* out) { *out << kind.name; }

class NewFilesAtOnce : public UserFolders, public testing::WithParamInterface<NewFileKind> {};

TEST_P(NewFilesAtOnce, FromTwoProcessesAreAllKept)
{
    constexpr int writers = 2;
    constexpr int filesEach = 200;
    // The pipe is a starting gate: both children wait in a read on it, and the parent lets them go
    // at the same moment by closing the last write end.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child inherits a copy of the write end and must close it. As long as one copy
            // is open, no read on the pipe returns 0 and the children would wait for ever.
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(100);  // both set off by the close
            int failures = 0;
            for (int i = 0; i < filesEach; ++i) {
                // Each text is unique to its writer and turn, from "0 0" to "1 199", so a file
                // that was written over shows later as a text that is gone.
                std::string text = std::to_string(writer) + " " + std::to_string(i);
                window::WrittenFile file =
                    window::writeNewPicturesFile(GetParam().extension, GetParam().numbered,
                                                 std::vector<std::uint8_t>(text.begin(), text.end()));
                failures += file.failure.empty() ? 0 : 1;
            }
            // The exit status carries the number of failures, at most 200, which fits in its eight
            // bits. _exit leaves out the exit handlers and buffered output the child inherited
            // from the test program.
            _exit(failures);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    std::set<std::string> kept;
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(home)) {
        if (entry.path() == config) continue;
        ++files;
        EXPECT_EQ(entry.path().extension(), GetParam().extension) << entry.path();
        kept.insert(fileText(entry.path()));
    }
    EXPECT_EQ(files, std::size_t{writers * filesEach});
    // Counting files alone would miss a file that holds another's text. 400 files and 400
    // different texts together mean each write was kept under a name of its own.
    EXPECT_EQ(kept.size(), std::size_t{writers * filesEach});
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewFilesAtOnce,
                         testing::Values(NewFileKind{"recordings", ".keys", false},
                                         NewFileKind{"screenshots", ".png", true}),
                         [](const testing::TestParamInfo<NewFileKind>& info) { return std::string(info.param.name); });

}  // namespace
