/*
 * Turns the command-line arguments into a PlayArgument: the file to play, the frame to open it at,
 * or a usage error. The frame option is cut out of a copy first, so the file is then found by its
 * position among what is left. Errors travel back as text in the result, and a result with an
 * error carries neither file nor frame.
 */
#include "platform/win32/play_argument.h"

#include "platform/frame_number.h"

namespace platform {

namespace {

// --at N (or --at=N), wherever it stands, taken out of the arguments.
std::optional<std::string> takeFrame(std::vector<std::string>* arguments, std::string* error)
{
    std::optional<std::string> frame;
    for (std::size_t i = 0; i < arguments->size();) {
        const std::string& argument = (*arguments)[i];
        if (argument != "--at" && !argument.starts_with("--at=")) {
            ++i;
            continue;
        }
        std::string value;
        std::size_t taken = 1;
        // Past four characters it is the --at=N form, so --at=12 gives 12 and --at= an empty
        // value.
        if (argument.size() > 4) {
            value = argument.substr(5);
        } else if (i + 1 < arguments->size()) {
            value = (*arguments)[i + 1];
            taken = 2;
        }
        if (!platform::frameNumber(value)) {
            *error = platform::frameNumberNeeded;
        } else if (frame) {
            *error = "one --at at most";
        }
        frame = value;
        // The next argument slides into place i, so i is not advanced here.
        arguments->erase(arguments->begin() + static_cast<std::ptrdiff_t>(i),
                         arguments->begin() + static_cast<std::ptrdiff_t>(i + taken));
    }
    return frame;
}

// The file to play, from arguments without --at.
PlayArgument playArgumentWithoutFrame(const std::vector<std::string>& arguments)
{
    constexpr std::string_view option = "--play";
    PlayArgument request;
    std::size_t at = 0;
    if (at < arguments.size() && arguments[at] == option) {
        ++at;
        if (at == arguments.size()) return {{}, {}, "--play needs a file of keys"};
    } else if (at < arguments.size() && arguments[at].starts_with("--play=")) {
        request.file = arguments[at].substr(option.size() + 1);
        ++at;
    } else if (at < arguments.size() && arguments[at].size() > 1 && arguments[at].front() == '-') {
        // A lone - gets past this check and is taken as a file name.
        return {{}, {}, "unknown option " + arguments[at]};
    }
    if (!request.file && at < arguments.size()) request.file = arguments[at++];
    if (request.file && request.file->empty()) return {{}, {}, "--play needs a file of keys"};
    // By now one file at most has been consumed, so whatever remains, an option after the file
    // included, is one too many.
    if (at < arguments.size()) return {{}, {}, "one file of keys at most"};
    return request;
}

}  // namespace

PlayArgument playArgument(const std::vector<std::string>& given)
{
    std::vector<std::string> arguments = given;
    std::string frameError;
    std::optional<std::string> frame = takeFrame(&arguments, &frameError);
    if (!frameError.empty()) return {{}, {}, frameError};
    PlayArgument request = playArgumentWithoutFrame(arguments);
    if (!request.error.empty()) return request;
    if (frame && !request.file) return {{}, {}, "--at needs --play FILE.keys"};
    request.at = frame;
    return request;
}


}  // namespace platform
