// A key press in words, so that a failed comparison shows every field.
#pragma once

#include "platform/key_rules.h"

#include <sstream>
#include <string>

inline std::string keyPressText(const platform::KeyPress& press)
{
    std::ostringstream out;
    out << "key " << static_cast<int>(press.key) << ", letter '" << (press.letter ? press.letter : '-') << "', text \""
        << press.text << '"' << (press.ctrl ? ", ctrl" : "") << (press.shift ? ", shift" : "")
        << (press.alt ? ", alt" : "") << (press.repeat ? ", repeat" : "");
    return out.str();
}
