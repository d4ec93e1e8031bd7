/*
 * Text is taken apart one UTF-8 character at a time, and each piece is either copied or written
 * out as \xHH. A piece is one whole valid character, or a single byte where none starts. The
 * result gets its prefix and a line end, then goes to standard error.
 */
#include "platform/problem_line.h"

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

bool continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 character that starts `text`, or 0 (RFC
// 3629: no overlong forms, no surrogates, nothing past U+10FFFF).
std::size_t characterLength(std::string_view text)
{
    // Past the end this gives 0, which is no continuation byte, so a character cut short by the
    // end of the text is refused.
    auto at = [&](std::size_t i) { return i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0; };
    std::uint8_t lead = at(0);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    // A lead byte outside the ranges above, such as 0x80 or 0xF5, leaves length at 0: the loop is
    // skipped and 0 returned.
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(at(i))) return 0;
    }
    std::uint8_t second = at(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

bool control(std::string_view character)
{
    auto first = static_cast<std::uint8_t>(character[0]);
    if (character.size() == 1) return first < 0x20 || first == 0x7F;
    // Needs a whole valid character: 0xC2 is then sure to have a second byte.
    return first == 0xC2 && static_cast<std::uint8_t>(character[1]) < 0xA0;  // U+0080 to U+009F
}

void appendQuoted(std::string* out, std::string_view bytes)
{
    constexpr const char* digits = "0123456789abcdef";
    for (char c : bytes) {
        auto byte = static_cast<std::uint8_t>(c);
        *out += "\\x";
        *out += digits[byte >> 4];
        *out += digits[byte & 0xF];
    }
}

}  // namespace

std::string printableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t length = characterLength(text);
        // An invalid byte goes alone, so the loop still advances and a good character after it
        // survives: E2 82 41 gives \xe2\x82A.
        std::string_view character = text.substr(0, length == 0 ? 1 : length);
        if (length == 0 || control(character)) {
            appendQuoted(&out, character);
        } else {
            out += character;
        }
        text.remove_prefix(character.size());
    }
    return out;
}

std::string problemLine(std::string_view text) { return std::string("spritedemo: ").append(printableText(text)); }

void writeProblemLine(std::string_view text)
{
    const std::string line = problemLine(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace platform
