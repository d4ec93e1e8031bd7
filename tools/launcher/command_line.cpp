#include "command_line.h"

namespace launch {

namespace {

Command usage(std::string error) { return {Command::Kind::usage, {}, {}, std::move(error)}; }

}  // namespace

Command parseCommandLine(const std::vector<std::string_view>& arguments)
{
    for (std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return {Command::Kind::help, {}, {}, {}};
    }
    for (std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--version") return {Command::Kind::version, {}, {}, {}};
    }
    Command command;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        constexpr std::string_view playOption = "--play";
        if (!optionsEnded && argument.starts_with(playOption) &&
            (argument.size() == playOption.size() || argument[playOption.size()] == '=')) {
            std::string_view file;
            if (argument.size() > playOption.size()) {
                file = argument.substr(playOption.size() + 1);
            } else if (i + 1 < arguments.size()) {
                file = arguments[++i];
            } else {
                return usage("--play needs a file of keys");
            }
            if (file.empty()) return usage("--play needs a file of keys");
            if (command.play) return usage("one --play at most");
            command.play = std::filesystem::path(file);
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            return usage("unknown option " + std::string(argument));
        }
        if (argument.empty()) return usage("an empty folder name");
        if (command.folder) return usage("one folder of pictures at most");
        command.folder = std::filesystem::path(argument);
    }
    return command;
}

}  // namespace launch
