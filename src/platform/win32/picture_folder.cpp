#include "platform/win32/picture_folder.h"

#include "install_layout.h"
#include "platform/problem_line.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace platform {

namespace {

// The folder of the running .exe, or empty. The name is asked for in UTF-16,
// so that any folder name comes through whole.
std::filesystem::path programFolder()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        if (name.size() >= 32768) return {};  // longer than any Windows path
        name.resize(name.size() * 2);
    }
}

// A name that UTF-8 cannot hold (half of a UTF-16 pair) is not shown.
std::string shown(const std::filesystem::path& folder)
{
    std::error_code failure;
    std::filesystem::path absolute = std::filesystem::absolute(folder, failure);
    try {
        return (failure ? folder : absolute).string();
    } catch (const std::filesystem::filesystem_error&) {
        return "a folder whose name cannot be shown";
    }
}

}  // namespace

void enterPictureFolder()
{
    if (launch::holdsPictures(".")) return;
    std::filesystem::path own = programFolder();
    std::error_code failure;
    if (!own.empty() && launch::holdsPictures(own)) {
        std::filesystem::current_path(own, failure);
        if (!failure) return;
    }
    // Started in its own folder, it looked in one folder only.
    if (!own.empty() && std::filesystem::equivalent(".", own, failure)) {
        writeProblemLine("obj16.pcx and obj16bg.pcx are not in " + shown(own));
        return;
    }
    writeProblemLine("obj16.pcx and obj16bg.pcx are neither in " + shown(".") + " nor in " +
                     (own.empty() ? std::string("the program's folder") : shown(own)));
}

}  // namespace platform
