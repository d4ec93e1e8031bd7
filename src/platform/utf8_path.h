// A path from text in UTF-8: the command line, the environment, a name made
// from another path's string(). On Windows the programs run with UTF-8 as
// their code page (their manifest), but std::filesystem::path would read a
// plain char string there in the C library's locale and turn every byte
// above 127 into a character of its own; as char8_t it is read as UTF-8 on
// every system (and taken as it is on POSIX).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path pathFromUtf8(std::string_view text)
{
    try {
        return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
    } catch (const std::filesystem::filesystem_error&) {
        // Not UTF-8 (a Windows older than 1903 ignores the manifest and passes
        // the ANSI code page): read as the C library reads it.
        return std::filesystem::path(std::string(text));
    }
}

}  // namespace platform
