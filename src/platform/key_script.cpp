/*
 * Turns key script text into steps, and writes such text back while a session runs. The parser
 * holds a pause until the next character takes it along, so a pause with nothing after it becomes
 * a last step without a character. The writer mirrors this: polls that find no key add up in its
 * counter, and the next key read puts them into the text ahead of itself.
 */
#include "platform/key_script.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdio>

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
            // A text that ends too early counts as a bad digit, so \x4 at the end fails, while
            // \x41 gives 4 * 16 + 1 = 65.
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
                // Tested after every digit, so the value is at most 0xFFFFFFFF before the next
                // multiplication by ten and cannot overflow 64 bits.
                if (polls > 0xFFFFFFFFu) return fail("\\p pause is too long");
            }
            // Pauses in a row add up, capped at 32 bits: \p2;\p3; before a key makes it wait 5
            // polls.
            pause = static_cast<std::uint32_t>(std::min<std::uint64_t>(polls + pause, 0xFFFFFFFFu));
            // Stops on the ';', which the loop's own ++i then steps over.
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

namespace {

void appendPause(std::string* text, std::uint32_t polls)
{
    if (polls > 0) *text += "\\p" + std::to_string(polls) + ";";
}

}  // namespace

void notePollWithoutKey(KeyScriptWriter* writer)
{
    if (writer->pollsWithoutKey < 0xFFFFFFFFu) ++writer->pollsWithoutKey;  // as the parser caps a pause
}

// Printable characters as themselves, the rest escaped: the script stays one
// line of text, and a file's ending newline is never taken for a key.
void noteKeyRead(KeyScriptWriter* writer, std::uint8_t character)
{
    appendPause(&writer->text, writer->pollsWithoutKey);
    writer->pollsWithoutKey = 0;
    if (character == escapeKey) {
        writer->text += "\\e";
    } else if (character == '\\') {
        writer->text += "\\\\";
    } else if (character >= ' ' && character < 0x7F) {
        writer->text += static_cast<char>(character);
    } else {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", character);
        writer->text += escape;
    }
}

std::string writtenScript(const KeyScriptWriter& writer)
{
    // Works on a copy: the writer keeps its pending polls, so the next key still writes them, and
    // only once.
    std::string text = writer.text;
    appendPause(&text, writer.pollsWithoutKey);
    return text;
}

}  // namespace platform
