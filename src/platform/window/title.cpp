#include "platform/window/title.h"

namespace window {

std::string windowTitle(const std::vector<std::string>& problems)
{
    std::string title = "spritedemo";
    const char* separator = " - ";
    for (const std::string& problem : problems) {
        title += separator;
        title += problem;
        separator = "; ";
    }
    return title;
}

}  // namespace window
