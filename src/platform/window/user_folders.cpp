#include "platform/window/user_folders.h"

#include "platform/utf8_path.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace window {

namespace {

std::optional<std::filesystem::path> absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path = platform::pathFromUtf8(value);
    if (!path.is_absolute()) return std::nullopt;  // the XDG rule: relative values are ignored
    return path;
}

bool isFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

#ifdef _WIN32
std::optional<std::filesystem::path> homeFolder() { return absoluteVariable("USERPROFILE"); }
#else
std::optional<std::filesystem::path> homeFolder() { return absoluteVariable("HOME"); }

std::optional<std::filesystem::path> configHome()
{
    if (auto config = absoluteVariable("XDG_CONFIG_HOME")) return config;
    if (auto home = homeFolder()) return *home / ".config";
    return std::nullopt;
}
#endif

}  // namespace

std::optional<std::filesystem::path> picturesFolderIn(std::string_view userDirs, const std::filesystem::path& home)
{
    std::optional<std::filesystem::path> found;
    std::istringstream lines{std::string(userDirs)};
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The last setting counts, as when the shell reads the file.
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME/", 0) == 0) {
            found = home / value.substr(6);
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        } else {
            found.reset();
        }
    }
    if (found && (*found == home || *found == home / "")) return std::nullopt;
    return found;
}

std::optional<std::filesystem::path> picturesFolder()
{
    auto home = homeFolder();
#ifdef _WIN32
    if (home && isFolder(*home / "Pictures")) return *home / "Pictures";
#else
    std::optional<std::filesystem::path> pictures = absoluteVariable("XDG_PICTURES_DIR");
    if (auto config = configHome(); config && home) {
        std::ifstream file(*config / "user-dirs.dirs");
        std::ostringstream text;
        text << file.rdbuf();
        if (auto set = picturesFolderIn(text.str(), *home)) pictures = set;
    }
    if (pictures && isFolder(*pictures)) return pictures;
#endif
    return home;
}

std::optional<std::filesystem::path> settingsFolder()
{
#ifdef _WIN32
    auto config = absoluteVariable("APPDATA");
#else
    auto config = configHome();
#endif
    if (!config) return std::nullopt;
    return *config / "spritedemo";
}

}  // namespace window
