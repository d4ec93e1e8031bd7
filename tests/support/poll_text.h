// One poll of the program's keyboard, as the tables of polls write it: '.'
// where no key is waiting, 'E' for Esc, otherwise the character read.
#pragma once

#include "platform/platform.h"

inline char pollText()
{
    if (!platform::keyWaiting()) return '.';
    std::uint8_t character = platform::readKey();
    return character == platform::escapeKey ? 'E' : static_cast<char>(character);
}
