/*
 * Turns the launcher's arguments into a Command, whose kind tells the caller what to do.
 * parseCommandLine looks for help, then for version, and only then reads options and the folder in
 * order, so either request wins over a mistake elsewhere. The options that name a file share one
 * table and one piece of code. Rules that involve several options are checked after the loop, when
 * their order no longer matters.
 */
#include "command_line.h"

#include "platform/frame_number.h"

namespace launch {

namespace {

// Starts from a fresh Command, so nothing parsed before the mistake reaches the caller.
Command usage(std::string error)
{
    Command command;
    command.kind = Command::Kind::usage;
    command.error = std::move(error);
    return command;
}

Command answer(Command::Kind kind)
{
    Command command;
    command.kind = kind;
    return command;
}

// The options that name a file, each with what it is missing without one.
struct FileOption {
    std::string_view name;
    // A pointer to member: the parser applies it to its own Command, so a new file option needs
    // only a field and a row in the table.
    std::optional<std::filesystem::path> Command::*file;
    const char* needs;
};
constexpr FileOption fileOptions[] = {
    {"--play", &Command::play, "--play needs a file of keys"},
    {"--sprites", &Command::sheet, "--sprites needs a picture"},
    {"--background", &Command::background, "--background needs a picture"},
};

}  // namespace

Command parseCommandLine(const std::vector<std::string_view>& arguments)
{
    // Two full passes, so help wins even in "--version --help". Both stop at "--", after which
    // such words are folder names.
    for (std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") return answer(Command::Kind::help);
    }
    for (std::string_view argument : arguments) {
        if (argument == "--") break;
        if (argument == "--version") return answer(Command::Kind::version);
    }
    Command command;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Only the first "--" is swallowed; a second one is taken as the folder's name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        constexpr std::string_view atOption = "--at";
        // The name must be the whole argument or be followed by an equals sign: --at=120 matches,
        // while --attach falls through to the unknown options.
        if (!optionsEnded && argument.starts_with(atOption) &&
            (argument.size() == atOption.size() || argument[atOption.size()] == '=')) {
            // Stays empty for --at= or when --at comes last; frameNumber then judges the empty
            // text like any other.
            std::string_view frame;
            if (argument.size() > atOption.size()) {
                frame = argument.substr(atOption.size() + 1);
            } else if (i + 1 < arguments.size()) {
                frame = arguments[++i];
            }
            std::optional<std::uint64_t> number = platform::frameNumber(frame);
            if (!number) return usage(platform::frameNumberNeeded);
            if (command.at) return usage("one --at at most");
            command.at = number;
            continue;
        }
        const FileOption* option = nullptr;
        for (const FileOption& candidate : fileOptions) {
            // Same rule as for --at. The names differ and must match in full, so at most one row
            // fits and the loop needs no break.
            if (!optionsEnded && argument.starts_with(candidate.name) &&
                (argument.size() == candidate.name.size() || argument[candidate.name.size()] == '=')) {
                option = &candidate;
            }
        }
        if (option) {
            std::string_view file;
            if (argument.size() > option->name.size()) {
                file = argument.substr(option->name.size() + 1);
            } else if (i + 1 < arguments.size()) {
                // Taken as it stands, so a file name may begin with a dash.
                file = arguments[++i];
            } else {
                return usage(option->needs);
            }
            // Catches --play= and an empty argument after the name, with the same message as a
            // missing one.
            if (file.empty()) return usage(option->needs);
            std::optional<std::filesystem::path>& slot = command.*(option->file);
            if (slot) return usage("one " + std::string(option->name) + " at most");
            slot = std::filesystem::path(file);
            continue;
        }
        // A lone "-" passes as a folder name, as does "-pics" after "--".
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            return usage("unknown option " + std::string(argument));
        }
        if (argument.empty()) return usage("an empty folder name");
        if (command.folder) return usage("one folder of pictures at most");
        command.folder = std::filesystem::path(argument);
    }
    // A folder together with just one of the two pictures is accepted.
    if (command.folder && command.sheet && command.background) {
        return usage("--sprites and --background name both pictures: no folder of pictures with them");
    }
    // Tested here and not in the loop, so that --at may stand before --play.
    if (command.at && !command.play) return usage("--at needs --play FILE.keys");
    return command;
}

}  // namespace launch
