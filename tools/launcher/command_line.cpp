#include "command_line.h"

namespace launch {

Command parseCommandLine(const std::vector<std::string_view>& arguments)
{
    for (std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return {Command::Kind::help, {}, {}};
    }
    for (std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--version") return {Command::Kind::version, {}, {}};
    }
    Command command;
    bool optionsEnded = false;
    for (std::string_view argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            return {Command::Kind::usage, {}, "unknown option " + std::string(argument)};
        }
        if (argument.empty()) return {Command::Kind::usage, {}, "an empty folder name"};
        if (command.folder) return {Command::Kind::usage, {}, "one folder of pictures at most"};
        command.folder = std::filesystem::path(argument);
    }
    return command;
}

}  // namespace launch
