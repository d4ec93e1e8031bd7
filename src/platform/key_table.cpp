/*
 * Holds the table of keys, compiled in from key_table.inc, and lays out its window rows as help
 * text. keyHelp takes the rows in table order, drops those that keyOfWindow refuses, and wraps
 * each help text word by word beside its key. The table is constant, so calls may come in any
 * order.
 */
#include "platform/key_table.h"

#include <algorithm>

namespace platform {

namespace {

constexpr KeyRow rows[] = {
#include "key_table.inc"
};

constexpr std::size_t keyColumn = 11;

}  // namespace

std::span<const KeyRow> keyTable() { return rows; }

bool keyOfWindow(const KeyRow& row)
{
    return row.owner == KeyOwner::demo || row.owner == KeyOwner::window || row.owner == KeyOwner::both;
}

std::string keyHelp(int width)
{
    const std::size_t indent = 2 + keyColumn;
    // Compared as int, so a negative width never reaches the cast. Width 80 leaves 80 - 13 = 67
    // characters; 33 or less gives 20, and lines may then run past `width`.
    const std::size_t room = width > static_cast<int>(indent) + 20 ? static_cast<std::size_t>(width) - indent : 20;
    std::string text;
    for (const KeyRow& row : rows) {
        if (!keyOfWindow(row)) continue;
        std::string line = "  " + std::string(row.keys);
        line.resize(std::max(line.size() + 1, indent), ' ');
        // Word by word, each line within `room`.
        std::string_view words = row.help;
        std::size_t used = 0;
        while (!words.empty()) {
            std::size_t end = words.find(' ');
            std::string_view word = words.substr(0, end);
            // Breaking only when `used` is above 0 lets a word longer than `room` stand on a line
            // without an empty one before it.
            if (used > 0 && used + 1 + word.size() > room) {
                text += line + "\n";
                line = std::string(indent, ' ');
                used = 0;
            }
            if (used > 0) {
                line += ' ';
                ++used;
            }
            line += word;
            used += word.size();
            words = end == std::string_view::npos ? std::string_view{} : words.substr(end + 1);
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace platform
