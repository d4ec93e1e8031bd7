#include "platform/session.h"

#include "platform/backend.h"
#include "platform/console_keys.h"
#include "platform/platform.h"

#include <utility>

namespace platform {

namespace {

void endPlayback(Session* s, PlaybackState how)
{
    s->playback.reset();
    s->playbackState = how;
    tellOfSession(s, how == PlaybackState::playedOut ? SessionNews::playbackPlayedOut : SessionNews::playbackStopped);
}

// One poll: whether a key waits, the script's while one plays, the
// keyboard's once it is over. With `untilKey`, the polls the script says
// find none are spent at once, as a read that waits for a key spends them.
bool keyComes(Session* s, Machine* m, bool untilKey)
{
    while (s->playback) {
        switch (pollPlayback(&*s->playback)) {
        case Played::noKey:
            if (untilKey) continue;
            return false;
        case Played::key:
            if (s->playback->key == breakCharacter) endOnBreak();
            return true;
        case Played::over:
            endPlayback(s, PlaybackState::playedOut);
            break;
        }
    }
    if (!s->keyboard) {
        if (s->idlePollsLeft == 0) endOnBreak();  // the script is over: stop as Ctrl-Break would
        --s->idlePollsLeft;
        return false;
    }
    return characterWaiting(&m->typeAhead);
}

std::uint8_t takeKey(Session* s, Machine* m)
{
    std::uint8_t character;
    if (s->playback) {
        character = takePlayedKey(&*s->playback);
        ++s->charactersTyped;  // a key of a script counts as typed as it is read
    } else {
        character = takeCharacter(&m->typeAhead);
    }
    ++s->charactersRead;
    s->idlePolls = 0;
    if (s->records) noteKeyRead(&s->recorder, character);
    tellOfSession(s, SessionNews::keyRead);
    return character;
}

}  // namespace

Session& session()
{
    static Session instance;
    return instance;
}

void resetSession(Session* s) { *s = Session{}; }

void startPlayback(Session* s, Playback playback, std::string name)
{
    s->playback = std::move(playback);
    s->playbackState = PlaybackState::playing;
    s->playbackName = std::move(name);
}

bool playing(const Session* s) { return s->playback.has_value(); }

unsigned typeKeys(Session* s, Machine* m, const KeyMeaning* meaning)
{
    unsigned typed = 0;
    if (!s->playback) {
        typed = typeKeystrokes(&m->typeAhead, meaning);
    } else {
        for (std::size_t i = 0; i < meaning->count; ++i) {
            if (meaning->keystrokes[i].character != escapeKey) continue;
            endPlayback(s, PlaybackState::stopped);
            typed = typeKeystroke(&m->typeAhead, meaning->keystrokes[i]) ? 1 : 0;
            break;
        }
    }
    if (typed > 0) {
        s->charactersTyped += typed;
        tellOfSession(s, SessionNews::keysTyped);
    }
    return typed;
}

unsigned typeKeys(Session* s, Machine* m, const TypeAhead* typed)
{
    unsigned count = 0;
    for (std::size_t i = 0; i < typed->count; ++i) {
        KeyMeaning keys;
        keys.action = KeyAction::keystrokes;
        keys.count = 1;
        keys.keystrokes[0] = typed->slots[(typed->oldest + i) % typed->slots.size()];
        count += typeKeys(s, m, &keys);
    }
    return count;
}

void showFrame()
{
    Session* s = &session();
    ++s->framesShown;
    presentFrame(&machine());
}

bool keyWaiting()
{
    Session* s = &session();
    Machine* m = &machine();
    pollEvents(m);
    if (m->breakPending) endOnBreak();
    bool waiting = keyComes(s, m, false);
    if (!waiting) {
        ++s->idlePolls;
        if (s->records) notePollWithoutKey(&s->recorder);
        tellOfSession(s, SessionNews::pollWithoutKey);
    }
    return waiting;
}

std::uint8_t readKey()
{
    Session* s = &session();
    Machine* m = &machine();
    for (;;) {
        if (keyComes(s, m, true)) return takeKey(s, m);
        // A read left waiting once the keys are broken off would never return.
        if (m->breakPending) endOnBreak();
        waitForEvents(m);
    }
}

}  // namespace platform
