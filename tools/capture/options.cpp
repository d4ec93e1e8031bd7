/*
 * Turns the arguments after the program name into an Options, or into nothing and one message.
 * parseOptions goes through them once from left to right: it splits name from value, refuses
 * unknown names and repeated settings, and then checks the value in the branch for that option.
 * The helpers for numbers and scales only report that a value is bad; parseOptions words the
 * message. The first mistake ends the parse, and what was read up to then is dropped.
 */
#include "options.h"

#include "platform/picture_file/image.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <thread>

namespace capture {

// The extern declaration in options.h gives this constant external linkage; a const at namespace
// scope would otherwise be private to this file. The ranges and defaults in the text are typed by
// hand, so a change to mostThreads or to the clamp in defaultThreads has to be made here too.
const char* const usageText =
    "usage: spritedemo-capture [--keys TEXT | --keys-file FILE] [--idle N] [--png DIR] [--gif FILE] [--scale K|WxH]\n"
    "                          [--threads N] [--many-frames]\n"
    "Runs the demo without a display and records every frame it shows. The pictures come from\n"
    "the current folder when it holds both obj16.pcx and obj16bg.pcx, otherwise from the\n"
    "installed ones; the files it writes go where the options say, from the current folder.\n"
    "  --keys TEXT  keys typed ahead, one character each; \\e is Esc, \\xHH any byte,\n"
    "               \\\\ a backslash, \\pN; makes the next N polls find no key,\n"
    "               \\s marks where a recording starts (after the keys that rebuild its scene)\n"
    "  --keys-file FILE  the keys from a file in the same notation; - is standard input\n"
    "  --idle N     polls without a key after the keys before the run is broken off (0)\n"
    "  --png DIR    DIR/frame-0000.png, frame-0001.png, ...: one indexed PNG per frame\n"
    "  --gif FILE   the frames from the \\s on as one looping GIF, at 70 frames a second\n"
    "  --scale K    each pixel K x K in the files, 1 to 32 (1); WxH: W wide and H tall,\n"
    "               5x6 for the window's 4:3 shape\n"
    "  --threads N  PNG frames encoded on N threads, 1 to 64 (one a processor, up to 8)\n"
    "  --many-frames  write more than 1,000,000 frames into files (refused otherwise)\n";

std::size_t defaultThreads()
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1. With 12
    // processors the result is 8.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

namespace {

// Decimal digits only, no sign, within `limit`.
std::optional<std::uint64_t> number(std::string_view text, std::uint64_t limit)
{
    std::uint64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three ways to fail after a good first digit: a value too big for 64 bits sets `failure`,
    // "12a" leaves `end` before the end of the text, and "70" with a limit of 64 is over it.
    // Leading zeros pass: "007" is 7.
    if (failure != std::errc{} || end != text.data() + text.size() || value > limit) return std::nullopt;
    return value;
}

// K, or W and H apart by an x: each from 1 to largestScale.
std::optional<picture_file::PixelScale> pixelScale(std::string_view text)
{
    // For "5x6" the x is at 1, so the parts are "5" and "6". For "3" there is no x: substr up to
    // npos is the whole text, and the height takes the width's value. "5x" leaves an empty second
    // part and "5x6x7" leaves "6x7", both refused by number.
    std::size_t times = text.find('x');
    auto across = number(text.substr(0, times), picture_file::largestScale);
    auto down = times == std::string_view::npos ? across : number(text.substr(times + 1), picture_file::largestScale);
    if (!across || !down || *across == 0 || *down == 0) return std::nullopt;
    return picture_file::PixelScale{static_cast<std::size_t>(*across), static_cast<std::size_t>(*down)};
}

}  // namespace

// `error` is written only on failure and must then point to a string; on success it keeps what it
// held.
std::optional<Options> parseOptions(const std::vector<std::string_view>& arguments, std::string* error)
{
    auto fail = [&](std::string message) -> std::optional<Options> {
        *error = std::move(message);
        return std::nullopt;
    };
    Options options;
    options.threads = defaultThreads();
    // Holds views, not copies: they point into the caller's arguments or at literals, which
    // outlive the set.
    std::set<std::string_view> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        // Help does not end the parse: a mistake in a later argument still fails the whole call.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        // Has to come before the general split at the equals sign, which would cut the name to
        // --many-frames and report it as an unknown option.
        if (name.starts_with("--many-frames=")) return fail("--many-frames takes no value");
        if (name == "--many-frames") {
            if (!given.insert(name).second) return fail("--many-frames is given twice");
            options.manyFrames = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::optional<std::string_view> value;
        // Only the first equals sign splits, so --gif=a=b.gif names the file a=b.gif. An empty
        // value, as in --png=, still counts as given and does not make the parser take the next
        // argument.
        if (std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Checked before a value is fetched, so that an unknown name is reported itself and not as
        // lacking a value.
        if (name != "--keys" && name != "--keys-file" && name != "--idle" && name != "--png" && name != "--gif" &&
            name != "--scale" && name != "--threads") {
            return fail(name.starts_with("-") ? "unknown option " + std::string(name)
                                              : "unexpected argument " + std::string(name));
        }
        // A second one would silently replace the first; both key sources, the same.
        std::string_view option = name == "--keys-file" ? "--keys" : name;
        if (!given.insert(option).second) {
            return fail(option == "--keys" ? "the keys are given more than once (--keys, --keys-file)"
                                           : std::string(name) + " is given twice");
        }
        if (!value) {
            if (i + 1 == arguments.size()) return fail(std::string(name) + " needs a value");
            // The next argument is taken whatever it looks like, even with leading dashes: --keys
            // --help types the six letters and dashes of "--help". Advancing `i` keeps the loop
            // from reading it again as an option.
            value = arguments[++i];
        }
        if (name == "--keys") {
            std::string why;
            auto keys = platform::parseKeyScript(*value, &why);
            if (!keys) return fail("--keys: " + why);
            options.keys = std::move(*keys);
        } else if (name == "--keys-file") {
            if (value->empty()) return fail("--keys-file needs a path");
            options.keysFile = platform::pathFromUtf8(*value);
        } else if (name == "--idle") {
            // The limit is the largest 32-bit value, so the cast below loses nothing.
            auto polls = number(*value, std::numeric_limits<std::uint32_t>::max());
            if (!polls) return fail("--idle needs a whole number from 0 to 4294967295");
            options.idlePolls = static_cast<std::uint32_t>(*polls);
        } else if (name == "--threads") {
            auto threads = number(*value, mostThreads);
            // number accepts 0, so the lower bound is tested here.
            if (!threads || *threads == 0) return fail("--threads needs a whole number from 1 to " + std::to_string(mostThreads));
            options.threads = static_cast<std::size_t>(*threads);
        } else if (name == "--scale") {
            auto scale = pixelScale(*value);
            if (!scale) {
                return fail("--scale needs K or WxH, whole numbers from 1 to " +
                            std::to_string(picture_file::largestScale));
            }
            options.scale = *scale;
        } else {
            // Only --png and --gif get this far, because the list of names above lets no others
            // through. An option added to that list without a branch of its own would land here
            // and be stored as the GIF file.
            if (value->empty()) return fail(std::string(name) + " needs a path");
            (name == "--png" ? options.pngFolder : options.gifFile) = platform::pathFromUtf8(*value);
        }
    }
    return options;
}

}  // namespace capture
