// The page's recordings and playbacks: F9 and the Record button record the
// keys as the window does, and a script opened or given in the page's link
// is played to the program at the polls it says, then the keyboard takes
// over. The page shows what goes on (shell.html). Depends on: platform_common.
#pragma once

#include "platform/key_rules.h"
#include "platform/playback.h"
#include "platform/recording.h"
#include "platform/type_ahead.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace web {

struct PageSession {
    platform::Recorder recorder;
    std::optional<platform::Playback> playback;
    std::string handedOver;  // a script's bytes from the page, not yet played
};

// A piece of a script the page hands over, and then the whole of it: with
// `play`, played from the next poll on; without, only checked. False, and
// the page told why, for a script that does not parse.
void takeScriptBytes(PageSession* session, const char* bytes, std::size_t size);
bool playHandedOver(PageSession* session, bool play);

// A break (Ctrl-C or Ctrl-Break of the keyboard, or of a script) ends the
// program where the keys are polled, with the display left as it is, as
// main's status 0. The page is built without C++ exceptions (their runtime
// and unwinding code were a twentieth of its download), so it ends through
// exit, which the page takes as it takes main's return; nothing of the
// program's is left to be done at a break.
[[noreturn]] void endOnBreak();

// Whether a key waits at this poll: the script's while one plays, the
// keyboard's once it is over. Ends the program at a Ctrl-C of the script.
bool keyComes(PageSession* session, const platform::TypeAhead* keyboard, unsigned framesShown);
// The key that keyComes found.
std::uint8_t takeKey(PageSession* session, platform::TypeAhead* keyboard);

// Keystrokes of the keyboard or the page's keys: ignored while a script
// plays, but for Esc, which ends the playback and then the program. False
// when they are not typed.
bool typesKeystrokes(PageSession* session, const platform::KeyMeaning* meaning, unsigned framesShown);

void toggleRecording(PageSession* session);

}  // namespace web
