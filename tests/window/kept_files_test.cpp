// The files the window reads and writes for the user, where the user's
// folders hold something hostile or nothing can be written: nothing hangs,
// nothing grows without bound, nothing the user made is replaced, and a
// recording is not thrown away.
#include "platform/window/keep_session.h"
#include "platform/window/small_file.h"
#include "platform/window/user_folders.h"
#include "platform/window/window_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so a comparison
// with expected text fails instead of throwing.
std::string fileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The temporary stream is closed at the end of the statement, so the text is on file before the
// next call reads it.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A home folder of the test's own, the environment pointed at it and put
// back afterwards. A read that blocks ends the test by SIGALRM, not ctest's
// timeout.
class UserFolders : public testing::Test {
protected:
    // The variables are saved before any is changed. A name that was not set gets no entry in the
    // map, and that absence is what TearDown goes by.
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
            if (const char* value = std::getenv(name)) saved[name] = value;
        }
        // mkdtemp writes the final name over the six X characters, so it needs a string it may
        // change.
        std::string pattern = (fs::temp_directory_path() / "spritedemo-kept-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        config = home / ".config";
        fs::create_directories(config);
        setenv("HOME", home.c_str(), 1);
        // Both would take the place of folders under HOME, and the user's real settings would then
        // leak into the test.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
        // The signal's default action ends the whole test program. TearDown cancels the alarm, so
        // each test has its own 60 seconds.
        alarm(60);
    }

    void TearDown() override
    {
        alarm(0);
        // A variable that was unset is unset again and not set to an empty string, so later tests
        // start from the same environment.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
            auto value = saved.find(name);
            if (value == saved.end()) {
                unsetenv(name);
            } else {
                setenv(name, value->second.c_str(), 1);
            }
        }
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up does not turn into
        // a test failure.
        fs::remove_all(home, ignored);
    }

    std::map<std::string, std::string> saved;
    fs::path home;
    fs::path config;
};

// Something in the place of a file of settings that is not one to read.
struct HostileNode {
    const char* name;
    // Creates the node at the given path, which must not exist yet.
    std::function<void(const fs::path&)> make;
    bool replaceable;  // a regular file, only too long
    // A part of the message expected on standard error. For the file that is too long it stops
    // before the limit, which the test adds itself.
    const char* why;
};

// Lets googletest show a parameter by its name; the struct holds a std::function, which has no
// readable form.
void PrintTo(const HostileNode& node, std::ostream* out) { *out << node.name; }

const HostileNode hostileNodes[] = {
    {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false, "it is a FIFO"},
    {"linkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false, "it is a character device"},
    {"folder", [](const fs::path& p) { fs::create_directory(p); }, false, "it is a folder"},
    {"threeGigabytes",
     [](const fs::path& p) {
         writeText(p, "");
         // Resizing extends the empty file with a hole. A reader without a limit would take in
         // three gigabytes of zeros.
         fs::resize_file(p, 3ull << 30);  // sparse: costs no space
     },
     true, "it is longer than"},
};

// Joins the temporary home folder with the table of nodes, so each node is made in a fresh home.
class HostileSettings : public UserFolders, public testing::WithParamInterface<HostileNode> {};

TEST_P(HostileSettings, UserDirsIsNotReadAndPicturesGoHomeWithOneLine)
{
    fs::path dirs = config / "user-dirs.dirs";
    GetParam().make(dirs);
    fs::create_directory(home / "Shots");
    testing::internal::CaptureStderr();
    // The folder is asked for twice because the complaint may appear once only. The whole captured
    // text is compared below, so a second line would fail the test.
    std::optional<fs::path> first = window::picturesFolder();
    std::optional<fs::path> second = window::picturesFolder();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, home);
    EXPECT_EQ(second, home);
    EXPECT_EQ(said, "spritedemo: " + dirs.string() + " is not read: " + GetParam().why +
                        (GetParam().replaceable ? " " + std::to_string(window::userDirsLimit) + " bytes" : "") +
                        "; pictures go into " + home.string() + "\n");
}

TEST_P(HostileSettings, WindowFileIsNotReadAndOnlyARegularOneIsReplaced)
{
    fs::path ini = config / "window.ini";
    GetParam().make(ini);
    // symlink_status looks at the link itself, not at what it points to, so the link to the device
    // is recorded as a link.
    fs::file_type before = fs::symlink_status(ini).type();
    // Starts as true so that the refusal has to be written by the call; for the nodes that are not
    // regular files it must come back false.
    bool mayReplace = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(window::readWindowFile(ini, &mayReplace), std::nullopt);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mayReplace, GetParam().replaceable);
    EXPECT_NE(said.find(ini.string()), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().why), std::string::npos) << said;
    // The first line break is also the last character, which means exactly one line was printed.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    if (!GetParam().replaceable) {
        // Were it written anyway, it would be refused, the node left as it was.
        testing::internal::CaptureStderr();
        // This ignores the answer in mayReplace on purpose: the writer has to refuse by itself.
        // The type is compared afterwards, so a FIFO, folder or link that was replaced by a
        // regular file would be noticed.
        window::writeWindowFile(ini, {640, 480});
        said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::symlink_status(ini).type(), before);
        EXPECT_NE(said.find("the window is not remembered"), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Nodes, HostileSettings, testing::ValuesIn(hostileNodes),
                         [](const testing::TestParamInfo<HostileNode>& info) { return std::string(info.param.name); });

// The limit is inclusive: four bytes are read with a limit of 4 and are too long for a limit of 3.
// A link gives the same answers as the file it leads to.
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
    // A link whose target does not exist counts as a missing file, not as an error of its own.
    fs::create_symlink(home / "none", home / "dangling");
    EXPECT_EQ(window::readSmallFile(home / "dangling", 4).status, window::SmallFile::Status::missing);
}

TEST_F(UserFolders, UserDirsStillNamesThePicturesFolder)
{
    fs::create_directory(home / "Shots");
    // The comment line has to be skipped, and $HOME inside the quotes has to be replaced by the
    // home folder. The empty standard error shows that a good file brings no message.
    writeText(config / "user-dirs.dirs", "# a comment\nXDG_PICTURES_DIR=\"$HOME/Shots\"\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(window::picturesFolder(), home / "Shots");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// window.ini kept with the user's other settings elsewhere, linked from here.
struct LinkedWindowFile {
    // Also selects the extra link in the test body: the case called "chainOfLinks" is compared by
    // this text, so renaming it takes that link away.
    const char* name;
    const char* target;  // the link's text, from the settings folder
    const char* file;    // where the file is then, from the home folder
};

void PrintTo(const LinkedWindowFile& c, std::ostream* out) { *out << c.name; }

class WindowFileLink : public UserFolders, public testing::WithParamInterface<LinkedWindowFile> {};

// Saves through a linked window.ini and then looks at both ends: the link must still be there with
// its text unchanged, and the settings must be in the file it leads to.
TEST_P(WindowFileLink, IsWrittenThroughAndStaysALink)
{
    fs::path folder = config / "spritedemo";
    fs::create_directories(folder);
    fs::create_directories(home / "dotfiles");
    fs::path ini = folder / "window.ini";
    std::string target = GetParam().target;
    // The home folder is not known when the table is built, so an absolute target starts with the
    // word HOME, whose four characters are swapped for the real path here.
    if (target.starts_with("HOME")) target = home.string() + target.substr(4);
    fs::create_symlink(target, ini);
    // window.ini then leads to dotfiles/link.ini, and that leads to a second window.ini. The inner
    // target is relative, so it has to be resolved from dotfiles, not from the settings folder;
    // otherwise the first link would point back at itself.
    if (std::string(GetParam().name) == "chainOfLinks") fs::create_symlink("window.ini", home / "dotfiles" / "link.ini");
    fs::path file = home / GetParam().file;

    testing::internal::CaptureStderr();
    window::writeWindowFile(ini, {700, 500, true, 40, 30, false});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ini)));
    EXPECT_EQ(fs::read_symlink(ini), target);
    EXPECT_EQ(fileText(file), window::windowFileText({700, 500, true, 40, 30, false}));
    // Starts as false, the opposite of the expected answer, so the read has to set it.
    bool mayReplace = false;
    std::optional<window::WindowPlace> read = window::readWindowFile(ini, &mayReplace);
    ASSERT_TRUE(read);
    EXPECT_TRUE(mayReplace);
    EXPECT_EQ(read->width, 700);
    EXPECT_EQ(read->x, 40);
    // Nothing left beside either name.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The relative targets climb two levels, from .config/spritedemo up to the home folder. In the
// last case the folder "new" does not exist either, so the writer has to create it before the
// file.
INSTANTIATE_TEST_SUITE_P(
    Links, WindowFileLink,
    testing::Values(LinkedWindowFile{"relative", "../../dotfiles/window.ini", "dotfiles/window.ini"},
                    LinkedWindowFile{"absolute", "HOME/dotfiles/window.ini", "dotfiles/window.ini"},
                    LinkedWindowFile{"chainOfLinks", "HOME/dotfiles/link.ini", "dotfiles/window.ini"},
                    LinkedWindowFile{"danglingIntoANewFolder", "../../dotfiles/new/window.ini", "dotfiles/new/window.ini"}),
    [](const testing::TestParamInfo<LinkedWindowFile>& info) { return std::string(info.param.name); });

// A relative XDG_CONFIG_HOME is treated like one that is not set. With HOME unset as well there is
// nothing to fall back on, and an absolute value is enough without HOME.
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

// A recording that cannot be written (here: the pictures folder and the home
// folder are gone) is kept and written by the next F9 once it can be.
TEST_F(UserFolders, RecordingNotWrittenIsKeptUntilF9WritesIt)
{
    fs::path gone = home / "gone";
    // The folder is not created yet, so every write below it fails. It lies inside the test's
    // home, so TearDown removes what is written there later.
    setenv("HOME", gone.c_str(), 1);
    window::KeptSession kept;
    // This key is read before the recording starts, yet the script must begin with it, as checked
    // below.
    window::noteKeyRead(&kept, '1');
    window::toggleRecording(&kept);
    window::noteKeyRead(&kept, 't');
    window::notePollWithoutKey(&kept);
    window::noteKeyRead(&kept, ' ');
    window::toggleRecording(&kept);
    EXPECT_FALSE(kept.recorder.recording);
    ASSERT_TRUE(kept.unwritten);
    // Copied now because a successful write empties kept.unwritten, and the file is compared with
    // this text at the end.
    std::string script = *kept.unwritten;
    EXPECT_EQ(script.substr(0, 1), "1");
    EXPECT_TRUE(kept.note.starts_with("recording kept, not written: cannot write " + gone.string() + "/spritedemo-"))
        << kept.note;
    EXPECT_TRUE(kept.note.ends_with(".keys: No such file or directory; F9 tries again")) << kept.note;
    EXPECT_EQ(window::sessionTitle({}, kept), "spritedemo - " + kept.note);

    // While a script is waiting, the toggle tries to write it again and starts no new recording,
    // which would put the waiting one at risk.
    window::toggleRecording(&kept);  // still nowhere to go
    EXPECT_TRUE(kept.unwritten);
    EXPECT_FALSE(kept.recorder.recording);

    fs::create_directory(gone);
    window::toggleRecording(&kept);
    EXPECT_FALSE(kept.unwritten);
    EXPECT_FALSE(kept.recorder.recording);
    ASSERT_TRUE(kept.note.starts_with("recording in ")) << kept.note;
    // The file's path is what follows the 13 characters of "recording in ", so the note has to
    // name the file that was really written.
    EXPECT_EQ(fileText(kept.note.substr(13)), script);
    // One entry in the folder: the earlier failed attempts have not added files of their own.
    EXPECT_EQ(std::distance(fs::directory_iterator(gone), fs::directory_iterator()), 1);

    window::toggleRecording(&kept);  // F9 once written: a new recording
    EXPECT_TRUE(kept.recorder.recording);
}

}  // namespace
