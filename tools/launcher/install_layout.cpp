#include "install_layout.h"

#include <system_error>

namespace launch {

namespace fs = std::filesystem;

// Linux names the running executable in /proc; elsewhere there is no
// installed layout to find, and the tools run where they are.
fs::path ownFolder()
{
    std::error_code failure;
    fs::path self = fs::read_symlink("/proc/self/exe", failure);
    return failure ? fs::path() : self.parent_path();
}

fs::path dataFolder(const fs::path& commandFolder) { return (commandFolder / DATA_FROM_BINDIR).lexically_normal(); }

fs::path programFile(const fs::path& commandFolder)
{
    return (commandFolder / PROGRAM_FROM_BINDIR).lexically_normal();
}

bool holdsPictures(const fs::path& folder)
{
    std::error_code failure;
    return fs::is_regular_file(folder / "obj16.pcx", failure) && fs::is_regular_file(folder / "obj16bg.pcx", failure);
}

fs::path pictureFolder(const fs::path& current, const fs::path& data)
{
    return holdsPictures(current) ? current : data;
}

}  // namespace launch
