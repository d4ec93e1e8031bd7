// Text from outside (a file's name, a variable, a byte of a key script) that
// would break a line or act on a terminal, each with the form it must take
// in every line the programs print or show; and text that must stay as it
// is. None holds a '/' or a NUL, so that each can be a file's name.
#pragma once

#include <ostream>
#include <string>

struct HostileName {
    const char* name;  // the case, for the test's name
    std::string text;
    std::string shown;
};

inline void PrintTo(const HostileName& c, std::ostream* out) { *out << c.name; }

inline const HostileName hostileNames[] = {
    {"newline", "bad\nname.keys", "bad\\x0aname.keys"},
    {"titleSequence", "bad\nname\x1b]0;x\a.keys", "bad\\x0aname\\x1b]0;x\\x07.keys"},
    {"colourSequence", "\x1b[31mred\x1b[0m.keys", "\\x1b[31mred\\x1b[0m.keys"},
    {"carriageReturn", "over\rwritten.keys", "over\\x0dwritten.keys"},
    {"tab", "a\tb.keys", "a\\x09b.keys"},
    {"bell", "ring\a.keys", "ring\\x07.keys"},
    {"delete", "del\x7f.keys", "del\\x7f.keys"},
    {"bareC1", "csi\x9b" "31m.keys", "csi\\x9b31m.keys"},
    {"c1InUtf8", "next\xc2\x85line\xc2\x9f.keys", "next\\xc2\\x85line\\xc2\\x9f.keys"},
    {"loneContinuation", "\x80x.keys", "\\x80x.keys"},
    {"cutShort", "euro\xe2\x82.keys", "euro\\xe2\\x82.keys"},
    {"overlong", "\xc0\xaf\xe0\x80\xaf.keys", "\\xc0\\xaf\\xe0\\x80\\xaf.keys"},
    {"surrogate", "\xed\xa0\x80.keys", "\\xed\\xa0\\x80.keys"},
    {"pastTheLastCharacter", "\xf4\x90\x80\x80\xf5\xff.keys", "\\xf4\\x90\\x80\\x80\\xf5\\xff.keys"},
    {"latinStays", "sesión ñ.keys", "sesión ñ.keys"},
    {"noBreakSpaceStays", "a\xc2\xa0z.keys", "a\xc2\xa0z.keys"},
    {"scriptsStay", "日本語 Иван ☃.keys", "日本語 Иван ☃.keys"},
    {"fourBytesStay", "\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf.keys", "\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf.keys"},
    {"punctuationStays", "a\\b ~!\"'$.keys", "a\\b ~!\"'$.keys"},
};
