/*
 * Builds the title by appending in turn: problems, recording, note, and a key hint only when
 * nothing else was added.
 */
#include "platform/window/title.h"

#include "platform/problem_line.h"

namespace window {

std::string windowTitle(const std::vector<std::string>& problems)
{
    std::string title = "spritedemo";
    const char* separator = " - ";
    for (const std::string& problem : problems) {
        title += separator;
        title += platform::printableText(problem);
        // After the first problem the dash gives way: A and B make "spritedemo - A; B".
        separator = "; ";
    }
    return title;
}

std::string windowTitle(const std::vector<std::string>& problems, bool recording, const std::string& note)
{
    std::string title = windowTitle(problems);
    if (recording) title += " - recording";
    if (!note.empty()) title += " - " + platform::printableText(note);
    return title;
}

std::string withKeysHint(std::string title)
{
    // Comparing with the title of no problems keeps the name in one place.
    if (title == windowTitle({})) title += " - F1: keys";
    return title;
}

}  // namespace window
