// The session: what the program's console (keyWaiting, readKey) and its
// frames (showFrame) do, written once for every backend over the Machine.
// A script may play to the program (a recording, the page's link, the
// capture tool's keys), each key at the poll the script says; while it
// plays only Esc of the keyboard gets through, and ends it. At its end the
// keyboard takes over, or, for a backend with no keyboard, the run ends a
// few polls later as at Ctrl-Break. The recorder sees every poll.
//
// A backend supplies only what is its own (backend.h): show a frame, take
// its events into the machine, wait for them, end on a break, and show what
// the session tells it. Depends on: machine, playback, recording, key_rules.
#pragma once

#include "platform/key_rules.h"
#include "platform/machine.h"
#include "platform/playback.h"
#include "platform/recording.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class PlaybackState : std::uint8_t {
    none,       // no script was played
    playing,
    playedOut,  // it ran to its end and the keyboard took over
    stopped,    // Esc ended it
    takenOver,  // a key of the program's, pressed while it was paused, took over
};

struct Session {
    std::optional<Playback> playback;  // while a script plays
    PlaybackState playbackState = PlaybackState::none;
    std::string playbackName;  // as the backend shows it
    // A run with no keyboard (the capture tool) ends when its script does:
    // this many polls find no key first.
    bool keyboard = true;
    std::uint32_t idlePollsLeft = 0;
    bool records = true;  // the recorder notes the keys read
    Recorder recorder;
    // Time travel: paused, the program waits in showFrame, the frame it has
    // shown on the screen; a step lets it show one more. Going back to a
    // frame it showed before starts it again and plays it, unseen, every
    // poll of the history to that frame.
    bool paused = false;
    std::uint32_t framesToStep = 0;
    std::optional<std::uint64_t> seekTarget;  // the frame to show next; those before go unseen
    std::optional<Playback> replay;           // what takes it there after a start again
    std::optional<std::uint64_t> seekMissed;  // a frame asked for past the end
    bool startedAgain = false;                // the seek under way began with a start again
    bool fast = false;                        // a playback four frames a refresh (F8 held)
    History history;
    std::shared_ptr<const std::string> script;  // of the playback, to play it again from any poll
    // What has gone on, for the backends that show it.
    std::uint64_t framesShown = 0;
    std::uint64_t charactersTyped = 0;
    std::uint64_t charactersRead = 0;
    std::uint64_t idlePolls = 0;  // since the last key read
};

Session& session();
// Back to a session as it starts: no script, no recording, nothing counted.
void resetSession(Session* s);

// A script played from the next poll on, under the name the backend shows.
void startPlayback(Session* s, Playback playback, std::string name);
// The same from a script's text, which the session keeps so that it can go
// back to any frame of it; false, with the reason, when it does not parse.
bool startPlayback(Session* s, std::string script, std::string name, std::string* error);
bool playing(const Session* s);

// Keystrokes of the keyboard, a pad or the page's keys, typed where they
// go: while a script plays, only Esc, which ends it and then the program.
// Returns the console characters typed.
unsigned typeKeys(Session* s, Machine* m, const KeyMeaning* meaning);
// The same for keystrokes a pad typed into `typed`, one after another.
unsigned typeKeys(Session* s, Machine* m, const TypeAhead* typed);

// The backends' own keys of time travel. Each frame is exact: going back or
// seeking shows the very frame a straight run shows at that number.
void togglePause(Session* s);  // F5
void stepForward(Session* s);  // F6, while paused
void stepBack(Session* s);     // F7: pauses first
// One of the backends' own keys of time travel (togglePause, stepForward,
// stepBack, fastForward held), as each backend's `switch` hands it on.
void travel(Session* s, KeyAction action);

// The frame numbered `frame` (0 the first shown): paused there. A frame a
// playback has not reached yet is played to, unseen.
void seekTo(Session* s, std::uint64_t frame);
// The number of the frame on the screen.
std::uint64_t frameShownNow(const Session* s);

// The program's entry run as the session needs it: again from the start
// when the session goes back to an earlier frame. Returns its exit status;
// a break ends it with 0.
int runSession(int (*program)());

// What the session tells the backend, which shows what it wishes of it.
enum class SessionNews : std::uint8_t {
    keysTyped,
    keyRead,
    pollWithoutKey,
    playbackPlayedOut,
    playbackStopped,
    playbackTakenOver,
    timeMoved,    // paused, resumed, stepped or taken back: the frame number to show
    seekPastEnd,  // a frame was asked for that the session never reaches
};

}  // namespace platform
