/*
 * Reads key script text into steps one byte at a time, and writes polls and keys back as such
 * text. The reader's whole state is in the KeyScriptParser, so a script can arrive in pieces of
 * any size. endKeyScript must follow the last byte: it reports a sequence cut short and hands out
 * a pause that no key followed. parseKeyScript does both for a text held whole. Writing goes the
 * other way: polls without a key are counted until a key or writtenScript turns them into a pause.
 */
#include "platform/key_script.h"

#include "platform/platform.h"
#include "platform/problem_line.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

// Returns -1 for a byte that is no hex digit, which takeKeyByte turns into an error.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr const char* hexNeedsDigits = "\\x needs two hex digits";

// "unknown escape \q"; a byte that is no character alone (a control
// character, part of one in UTF-8) is written out.
std::string unknownEscape(char byte)
{
    std::string shown = printableText(std::string_view(&byte, 1));
    // One character back means the byte could be shown as itself; a longer result is its
    // written-out form.
    if (shown.size() == 1) return "unknown escape \\" + shown;
    return "unknown escape: a backslash before the byte " + shown;
}
constexpr const char* pauseNeedsNumber = "\\p needs a number and a ';'";
constexpr const char* versionNeedsNumber = "\\v needs a number and a ';'";

// A number in decimal, without the C library's formatting (the page does
// without it).
std::string decimal(std::uint64_t number)
{
    std::string digits;
    // The body runs before the test, so 0 gives "0". Remainders come lowest digit first, hence the
    // insertion at the front: 120 yields 0, then 2, then 1.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + number % 10));
        number /= 10;
    } while (number > 0);
    return digits;
}

}  // namespace

// Returns a step only when this byte completes one. Nothing means that more bytes are needed or
// that the script is wrong; parser->error tells which. In `\p20;a` the first five bytes return
// nothing, and `a` returns a key with a pause of 20 before it.
std::optional<KeyStep> takeKeyByte(KeyScriptParser* parser, char byte)
{
    using Within = KeyScriptParser::Within;
    auto fail = [&](std::string message) -> std::optional<KeyStep> {
        parser->error = std::move(message);
        return std::nullopt;
    };
    // The pause gathered so far goes out with this key and is cleared, or the next key would wait
    // for it again.
    auto type = [&](std::uint8_t character) -> std::optional<KeyStep> {
        KeyStep step{parser->pause, character};
        parser->pause = 0;
        parser->within = Within::text;
        return step;
    };
    // The first error stands: later bytes are ignored and cannot replace its message.
    if (!parser->error.empty()) return std::nullopt;
    switch (parser->within) {
    case Within::text:
        if (byte != '\\') return type(static_cast<std::uint8_t>(byte));
        parser->within = Within::escape;
        return std::nullopt;
    case Within::escape:
        switch (byte) {
        case 'e':
            return type(escapeKey);
        case '\\':
            return type('\\');
        case 'x':
            parser->within = Within::hexHigh;
            return std::nullopt;
        case 's': {
            // A start step has no character, but takes the pending pause just as a key does.
            KeyStep start{parser->pause, std::nullopt, true};
            parser->pause = 0;
            parser->within = Within::text;
            return start;
        }
        case 'p':
        case 'v':
            // Both numbers are gathered in the same two fields, so these are reset for each.
            parser->within = byte == 'p' ? Within::pauseNumber : Within::versionNumber;
            parser->polls = 0;
            parser->digits = false;
            return std::nullopt;
        default:
            return fail(unknownEscape(byte));
        }
    case Within::hexHigh:
    case Within::hexLow: {
        int digit = hexDigit(byte);
        if (digit < 0) return fail(hexNeedsDigits);
        // `\x1b` keeps 1 as the high digit, then b gives 1 * 16 + 11 = 27.
        if (parser->within == Within::hexLow) return type(static_cast<std::uint8_t>(parser->high * 16 + digit));
        parser->high = digit;
        parser->within = Within::hexLow;
        return std::nullopt;
    }
    case Within::pauseNumber:
        if (byte == ';') {
            if (!parser->digits) return fail(pauseNeedsNumber);
            // Pauses in a row add up: `\p3;\p4;` makes the next key wait 7 polls. The sum is
            // capped, not refused.
            parser->pause = static_cast<std::uint32_t>(std::min<std::uint64_t>(parser->polls + parser->pause, 0xFFFFFFFFu));
            parser->within = Within::text;
            return std::nullopt;
        }
        if (byte < '0' || byte > '9') return fail(pauseNeedsNumber);
        parser->polls = parser->polls * 10 + static_cast<std::uint64_t>(byte - '0');
        parser->digits = true;
        // Too long only if a ';' ends it; a number that never ends is not one.
        if (parser->polls > 0xFFFFFFFFu) parser->within = Within::pauseTooLong;
        return std::nullopt;
    // Every byte but ';' is skipped here, digit or not.
    case Within::pauseTooLong:
        if (byte == ';') return fail("\\p pause is too long");
        return std::nullopt;
    case Within::versionNumber:
        // A ';' with no digits before it falls through to the digit test below and fails there.
        if (byte == ';' && parser->digits) {
            if (parser->polls > keyScriptVersion) {
                return fail("it was written by a newer spritedemo (key script version " + decimal(parser->polls) +
                            "; this one reads up to " + decimal(keyScriptVersion) + ")");
            }
            // An accepted version yields no step, and a pause read before it stays pending.
            parser->within = Within::text;
            return std::nullopt;
        }
        if (byte < '0' || byte > '9') return fail(versionNeedsNumber);
        // Any number past what this build reads is refused alike.
        parser->polls = std::min<std::uint64_t>(parser->polls * 10 + static_cast<std::uint64_t>(byte - '0'), 1000000);
        parser->digits = true;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<KeyStep> endKeyScript(KeyScriptParser* parser)
{
    using Within = KeyScriptParser::Within;
    if (!parser->error.empty()) return std::nullopt;
    switch (parser->within) {
    case Within::text:
        break;
    case Within::escape:
        parser->error = "a backslash ends the key text";
        return std::nullopt;
    case Within::hexHigh:
    case Within::hexLow:
        parser->error = hexNeedsDigits;
        return std::nullopt;
    case Within::pauseNumber:
    case Within::pauseTooLong:
        parser->error = pauseNeedsNumber;
        return std::nullopt;
    case Within::versionNumber:
        parser->error = versionNeedsNumber;
        return std::nullopt;
    }
    // A pause after the last key becomes a step of its own without a character: `a\p5;` gives two
    // steps.
    if (parser->pause == 0) return std::nullopt;
    KeyStep pause{parser->pause, std::nullopt};
    parser->pause = 0;
    return pause;
}

// All or nothing: one error discards the steps already read. `error` may be null, and is left
// untouched on success.
std::optional<std::vector<KeyStep>> parseKeyScript(std::string_view text, std::string* error)
{
    KeyScriptParser parser;
    std::vector<KeyStep> steps;
    for (char byte : text) {
        if (auto step = takeKeyByte(&parser, byte)) steps.push_back(*step);
    }
    if (auto pause = endKeyScript(&parser)) steps.push_back(*pause);
    if (parser.error.empty()) return steps;
    if (error) *error = std::move(parser.error);
    return std::nullopt;
}

namespace {

void appendPause(std::string* text, std::uint32_t polls)
{
    if (polls == 0) return;
    // Not std::to_string, nor printf for \xHH below: the page does without
    // the C library's formatting.
    char digits[10];  // 4294967295 at most
    *text += "\\p";
    // to_chars writes no terminating zero, so the end it returns sets the length.
    text->append(digits, std::to_chars(digits, digits + sizeof digits, polls).ptr);
    *text += ';';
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
    // The pause is written ahead of the key, since the parser gives it to the key that follows.
    appendPause(&writer->text, writer->pollsWithoutKey);
    writer->pollsWithoutKey = 0;
    if (character == escapeKey) {
        writer->text += "\\e";
    } else if (character == '\\') {
        writer->text += "\\\\";
    } else if (character >= ' ' && character < 0x7F) {
        writer->text += static_cast<char>(character);
    } else {
        constexpr const char* digits = "0123456789abcdef";
        // Always two digits, as the parser needs: 9 becomes `\x09`, 200 becomes `\xc8`.
        writer->text += {'\\', 'x', digits[character >> 4], digits[character & 15]};
    }
}

std::string writtenScript(const KeyScriptWriter& writer)
{
    // Works on a copy, so the pending count stays in the writer and recording can go on without
    // that pause being written twice.
    std::string text = writer.text;
    appendPause(&text, writer.pollsWithoutKey);
    return text;
}

}  // namespace platform
