/*
 * Turns the controls held on a gamepad into keystrokes in the type-ahead buffer. A backend gathers
 * a set of control bits, using stickControls for the stick, and passes it to typeHeldControls with
 * the time; each control's KeyRepeat in the Pad carries its state from one call to the next.
 * untilNextControlKeystroke reads the same state to say how long a caller may wait.
 */
#include "platform/pad_controls.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

// The text each control types, in the order of PadControl; Back is Esc.
constexpr std::array<std::string_view, padControlCount> controlText{"1", "2", "5", "6", "3", "4", " ", "t", ""};

}  // namespace

PadControls stickControls(int x, int y)
{
    // The dead zone is 10922, itself excluded: x = 10922 holds nothing, 10923 holds right. The
    // axes are tested separately, so a diagonal holds two directions.
    PadControls held = 0;
    if (x > padDeadZone) held |= controlBit(PadControl::right);
    if (x < -padDeadZone) held |= controlBit(PadControl::left);
    if (y < -padDeadZone) held |= controlBit(PadControl::up);
    if (y > padDeadZone) held |= controlBit(PadControl::down);
    return held;
}

namespace {

// The key a control stands for.
KeyPress keyOfControl(PadControl control, bool repeat)
{
    KeyPress press;
    if (control == PadControl::back) press.key = Key::escape;
    press.text = controlText[static_cast<unsigned>(control)];
    press.repeat = repeat;
    return press;
}

}  // namespace

PadControls controlTyping(std::string_view text)
{
    for (unsigned i = 0; i < padControlCount; ++i) {
        // Back's entry is empty because Esc goes by key, not text; without the first test, empty
        // text would match it.
        if (!text.empty() && controlText[i] == text) return controlBit(static_cast<PadControl>(i));
    }
    return 0;
}

std::string typeHeldControls(Pad* pad, PadControls held, Milliseconds now, TypeAhead* buffer)
{
    std::string typed;
    // Controls not held are visited too, so that keystrokesDue also hears of a release.
    for (unsigned i = 0; i < padControlCount; ++i) {
        const auto control = static_cast<PadControl>(i);
        KeyRepeat* repeat = &pad->repeats[i];
        // Read before keystrokesDue, which is handed the record to update. With three keystrokes
        // due on a new press, the first is no repeat and the other two are.
        const bool wasDown = repeat->down;
        // More than the buffer holds would only be dropped.
        std::uint64_t due = std::min<std::uint64_t>(keystrokesDue(repeat, (held & controlBit(control)) != 0, now),
                                                    typeAheadKeystrokes);
        for (std::uint64_t k = 0; k < due; ++k) {
            KeyPress press = keyOfControl(control, wasDown || k > 0);
            KeyMeaning meaning = meaningOf(&press, OwnKeys{});
            // Only a keystroke that the buffer took is reported, so `typed` matches what the
            // program can read.
            if (typeKeystrokes(buffer, &meaning) > 0) typed += static_cast<char>(meaning.keystrokes[0].character);
        }
    }
    return typed;
}

Milliseconds untilNextControlKeystroke(const Pad* pad, Milliseconds now)
{
    Milliseconds soonest = untilNextKeystroke(&pad->repeats[0], now);
    for (const KeyRepeat& repeat : pad->repeats) soonest = std::min(soonest, untilNextKeystroke(&repeat, now));
    return soonest;
}

}  // namespace platform
