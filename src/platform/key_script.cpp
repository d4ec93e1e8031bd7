#include "platform/key_script.h"

#include "platform/platform.h"

#include <algorithm>

namespace platform {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::vector<KeyStep>> parseKeyScript(std::string_view text, std::string* error)
{
    auto fail = [&](std::string message) -> std::optional<std::vector<KeyStep>> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    std::vector<KeyStep> steps;
    std::uint32_t pause = 0;
    auto type = [&](std::uint8_t character) {
        steps.push_back({pause, character});
        pause = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            type(static_cast<std::uint8_t>(text[i]));
            continue;
        }
        if (++i == text.size()) return fail("a backslash ends the key text");
        switch (text[i]) {
        case 'e':
            type(escapeKey);
            break;
        case '\\':
            type('\\');
            break;
        case 'x': {
            int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) return fail("\\x needs two hex digits");
            type(static_cast<std::uint8_t>(high * 16 + low));
            i += 2;
            break;
        }
        case 'p': {
            std::size_t end = text.find(';', i + 1);
            if (end == std::string_view::npos || end == i + 1) return fail("\\p needs a number and a ';'");
            std::uint64_t polls = 0;
            for (std::size_t d = i + 1; d < end; ++d) {
                if (text[d] < '0' || text[d] > '9') return fail("\\p needs a number and a ';'");
                polls = polls * 10 + static_cast<std::uint64_t>(text[d] - '0');
                if (polls > 0xFFFFFFFFu) return fail("\\p pause is too long");
            }
            pause = static_cast<std::uint32_t>(std::min<std::uint64_t>(polls + pause, 0xFFFFFFFFu));
            i = end;
            break;
        }
        default:
            return fail(std::string("unknown escape \\") + text[i]);
        }
    }
    if (pause > 0) steps.push_back({pause, std::nullopt});
    return steps;
}

}  // namespace platform
