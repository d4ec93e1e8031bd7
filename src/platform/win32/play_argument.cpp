#include "platform/win32/play_argument.h"

namespace platform {

PlayArgument playArgument(const std::vector<std::string>& arguments)
{
    constexpr std::string_view option = "--play";
    PlayArgument request;
    std::size_t at = 0;
    if (at < arguments.size() && arguments[at] == option) {
        ++at;
        if (at == arguments.size()) return {{}, "--play needs a file of keys"};
    } else if (at < arguments.size() && arguments[at].starts_with("--play=")) {
        request.file = arguments[at].substr(option.size() + 1);
        ++at;
    } else if (at < arguments.size() && arguments[at].size() > 1 && arguments[at].front() == '-') {
        return {{}, "unknown option " + arguments[at]};
    }
    if (!request.file && at < arguments.size()) request.file = arguments[at++];
    if (request.file && request.file->empty()) return {{}, "--play needs a file of keys"};
    if (at < arguments.size()) return {{}, "one file of keys at most"};
    return request;
}

}  // namespace platform
