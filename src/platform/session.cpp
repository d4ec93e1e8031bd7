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
    switch (how) {
    case PlaybackState::playedOut:
        tellOfSession(s, SessionNews::playbackPlayedOut);
        break;
    case PlaybackState::takenOver:
        tellOfSession(s, SessionNews::playbackTakenOver);
        break;
    case PlaybackState::none:
    case PlaybackState::playing:
    case PlaybackState::stopped:
        tellOfSession(s, SessionNews::playbackStopped);
        break;
    }
}

bool seeking(const Session* s) { return s->seekTarget.has_value(); }

void seekDone(Session* s);

// The poll the program makes, as the history and the recorder keep it (the
// recorder is made again from the history once a seek is done).
void notePollMade(Session* s, std::optional<std::uint8_t> key)
{
    notePoll(&s->history, key);
    if (!s->records || seeking(s)) return;
    if (key) {
        noteKeyRead(&s->recorder, *key);
    } else {
        notePollWithoutKey(&s->recorder);
    }
}

// Where the keys come from at this poll: the history played again after a
// start again, a script, or nothing (the keyboard).
Playback* keySource(Session* s)
{
    if (s->replay) return &*s->replay;
    if (s->playback) return &*s->playback;
    return nullptr;
}

// One poll: whether a key waits, the script's while one plays, the
// keyboard's once it is over. With `untilKey`, the polls the script says
// find none are spent at once, as a read that waits for a key spends them.
// While seeking, a poll that finds none shows a frame the same as the last:
// it is counted as shown without the program drawing it.
bool keyComes(Session* s, Machine* m, bool untilKey)
{
    while (Playback* source = keySource(s)) {
        switch (pollPlayback(source)) {
        case Played::noKey:
            if (untilKey) continue;
            if (seeking(s) && s->framesShown < *s->seekTarget) {
                notePollMade(s, std::nullopt);
                ++s->framesShown;
                continue;
            }
            return false;
        case Played::key:
            if (source->key == breakCharacter) endOnBreak();
            return true;
        case Played::over:
            if (source == &*s->replay) {
                s->replay.reset();  // the history ends where the session went back from
            } else {
                endPlayback(s, PlaybackState::playedOut);
            }
            break;
        }
    }
    if (seeking(s)) {
        // Past the end of all there is to play: the seek stops at the last frame.
        s->seekMissed = *s->seekTarget;
        tellOfSession(s, SessionNews::seekPastEnd);
        seekDone(s);
    }
    if (!s->keyboard) {
        if (s->idlePollsLeft == 0) endOnBreak();  // the script is over: stop as Ctrl-Break would
        --s->idlePollsLeft;
        return false;
    }
    return !seeking(s) && characterWaiting(&m->typeAhead);
}

std::uint8_t takeKey(Session* s, Machine* m)
{
    std::uint8_t character;
    if (Playback* source = keySource(s)) {
        character = takePlayedKey(source);
        if (source == &*s->playback) ++s->charactersTyped;  // a key of a script counts as typed as it is read
    } else {
        character = takeCharacter(&m->typeAhead);
    }
    ++s->charactersRead;
    s->idlePolls = 0;
    notePollMade(s, character);
    tellOfSession(s, SessionNews::keyRead);
    return character;
}

// The script's playback as it stands after the polls of the history.
void playScriptAgain(Session* s)
{
    std::string error;
    std::optional<Playback> again = playbackOf(*s->script, &error);
    if (!again) return;
    for (std::uint64_t poll = 0; poll < s->history.polls && !again->over; ++poll) {
        if (pollPlayback(&*again) == Played::key) takePlayedKey(&*again);
    }
    if (again->over) {
        s->playback.reset();
        s->playbackState = PlaybackState::playedOut;
    } else {
        s->playback = std::move(again);
        s->playbackState = PlaybackState::playing;
    }
}

// The seek has reached its frame, which is about to be shown (or the end).
void seekDone(Session* s)
{
    s->seekTarget.reset();
    s->replay.reset();
    if (s->records) rebuildRecorder(&s->recorder, s->history);
    bool playedAgain = std::exchange(s->startedAgain, false);
    if (playedAgain && s->script &&
        (s->playbackState == PlaybackState::playing || s->playbackState == PlaybackState::playedOut)) {
        playScriptAgain(s);
    }
    tellOfSession(s, SessionNews::timeMoved);
}

// Back to `frame`, shown before: the program starts again and is played
// the history to it. The history stands until it starts again, for the
// backend that starts it again from the history's script.
[[noreturn]] void goBackTo(Session* s, std::uint64_t frame)
{
    auto steps = std::make_shared<std::vector<KeyStep>>(s->history.steps);
    if (s->history.pause > 0) steps->push_back({s->history.pause, std::nullopt});
    auto next = std::make_shared<std::size_t>(0);
    s->replay = playbackOfSteps([steps, next]() -> std::optional<KeyStep> {
        if (*next == steps->size()) return std::nullopt;
        return (*steps)[(*next)++];
    });
    s->seekTarget = frame;
    s->startedAgain = true;
    s->framesShown = 0;
    s->framesToStep = 0;
    s->playback.reset();
    Machine* m = &machine();
    m->typeAhead = TypeAhead{};
    startAgain(s);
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

bool startPlayback(Session* s, std::string script, std::string name, std::string* error)
{
    auto text = std::make_shared<const std::string>(std::move(script));
    std::optional<Playback> playback = playbackOf(*text, error);
    if (!playback) return false;
    s->script = std::move(text);
    startPlayback(s, std::move(*playback), std::move(name));
    return true;
}

bool playing(const Session* s) { return s->playback.has_value(); }

unsigned typeKeys(Session* s, Machine* m, const KeyMeaning* meaning)
{
    unsigned typed = 0;
    if (meaning->count > 0 && s->paused) {
        // A key of the program's goes on from the frame shown: it takes
        // over from a playback there.
        s->paused = false;
        if (s->playback) endPlayback(s, PlaybackState::takenOver);
        tellOfSession(s, SessionNews::timeMoved);
    }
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

void togglePause(Session* s)
{
    s->paused = !s->paused;
    s->framesToStep = 0;
    tellOfSession(s, SessionNews::timeMoved);
}

void stepForward(Session* s)
{
    if (s->paused) ++s->framesToStep;
}

void stepBack(Session* s)
{
    s->paused = true;
    s->framesToStep = 0;
    std::uint64_t now = frameShownNow(s);
    if (now == 0 || s->framesShown == 0) {
        tellOfSession(s, SessionNews::timeMoved);
        return;
    }
    // The last frame came after a poll that found no key: the one before it
    // is the same picture of the same scene, with the program at the same
    // point of its loop. Only the count and that poll are taken back.
    bool scriptPlays = s->playbackState == PlaybackState::playing || s->playbackState == PlaybackState::none;
    if (s->history.pause > 0 && scriptPlays && !seeking(s)) {
        --s->history.pause;
        --s->history.polls;
        if (s->records) rebuildRecorder(&s->recorder, s->history);
        if (s->playback) ++s->playback->pauseLeft;
        --s->framesShown;
        tellOfSession(s, SessionNews::timeMoved);
        return;
    }
    goBackTo(s, now - 1);
}

void travel(Session* s, KeyAction action)
{
    if (action == KeyAction::togglePause) togglePause(s);
    if (action == KeyAction::stepForward) stepForward(s);
    if (action == KeyAction::stepBack) stepBack(s);
    if (action == KeyAction::fastForward) s->fast = true;
}

void seekTo(Session* s, std::uint64_t frame)
{
    s->paused = true;
    s->framesToStep = 0;
    if (s->framesShown > 0 && frame < frameShownNow(s)) goBackTo(s, frame);
    if (s->framesShown == 0 || frame > frameShownNow(s)) s->seekTarget = frame;
}

std::uint64_t frameShownNow(const Session* s) { return s->framesShown > 0 ? s->framesShown - 1 : 0; }

int runSession(int (*program)())
{
    for (;;) {
        newRunMemory();
        try {
            return program();
        } catch (const ProgramBreak&) {
            return 0;
        } catch (const StartAgain&) {
            // The session plays it to the frame it goes back to, noting the
            // history anew.
            session().history = {};
        }
    }
}

void showFrame()
{
    Session* s = &session();
    Machine* m = &machine();
    ++s->framesShown;
    if (seeking(s)) {
        if (s->framesShown <= *s->seekTarget) return;  // on the way, unseen
        seekDone(s);
    }
    presentFrame(m);
    // Paused, the program waits here with its frame on the screen.
    if (s->paused) tellOfSession(s, SessionNews::timeMoved);
    while (s->paused && s->framesToStep == 0 && !seeking(s)) {
        std::uint64_t shown = s->framesShown;
        waitForEvents(m);
        if (m->breakPending) endOnBreak();
        if (s->framesShown != shown) presentFrame(m);  // taken back a frame: the same picture
    }
    if (s->framesToStep > 0) --s->framesToStep;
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
        notePollMade(s, std::nullopt);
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
