/*
 * Turns the command line into an `Options`, or into one sentence saying what is wrong with it. A
 * single pass over the arguments sets the options and gathers all other words as picture names, so
 * the two can be mixed in any order. Only after that pass are the pictures counted, because what
 * is allowed depends on whether `--sheet` was seen anywhere. The small parsers return nothing on a
 * bad value and leave the wording of the error to `parseOptions`. No file is opened here: names
 * become paths and are not checked further.
 */
#include "options.h"

#include "platform/utf8_path.h"

#include <set>

namespace own_pictures {

// The defaults named here are set in `Options` and `Choices`, and the limit of 8 in `mostSprites`;
// a change there needs one here.
const char* const usageText =
    "usage: spritedemo-pictures [OPTIONS] BACKGROUND SPRITE [SPRITE...]\n"
    "       spritedemo-pictures [OPTIONS] --sheet BACKGROUND SHEET\n"
    "Makes the demo's two pictures from PNG and JPEG pictures of your own: obj16bg.pcx,\n"
    "the background (320 x 200), and obj16.pcx, the sprite sheet, whose top left holds\n"
    "the eight 64 x 64 sprites in 4 columns and 2 rows. Both share one palette of\n"
    "256 colours, colour 0 see-through in the sprites.\n"
    "  SPRITE...       1 to 8 pictures, one a sprite; fewer than 8 are used again in turn\n"
    "  --sheet         SHEET holds all eight: a 320 x 200 sheet laid out as the demo's,\n"
    "                  or any other size cut into 4 x 2 equal cells\n"
    "  -o, --output FOLDER   where the two pictures are written (the current folder)\n"
    "  --transparent COLOUR  this colour (#rrggbb) is see-through in the sprites, as\n"
    "                  their alpha is\n"
    "  --background-fit cover|contain|stretch   how the background fills 320 x 200:\n"
    "                  all of it covered, what overflows cut off (cover, the default);\n"
    "                  all of the picture, with black margins (contain); or squeezed\n"
    "  --sprite-fit contain|cover|stretch       the same for each sprite in 64 x 64\n"
    "                  (contain, the default: see-through margins)\n"
    "  --dither fs|none  Floyd-Steinberg dithering (the default), or the nearest colour\n"
    "  --square-pixels the pictures' pixels become the demo's as they are; otherwise\n"
    "                  they are fitted as the 4:3 screen shows them, where a pixel of\n"
    "                  the demo is 1.2 times as tall as wide\n"
    "  --help          print this and exit\n"
    "A picture of just the target's size (320 x 200, or 64 x 64) is taken pixel for pixel.\n";

namespace {

// Exact, lower-case names only.
std::optional<Fit> fitNamed(std::string_view name)
{
    if (name == "cover") return Fit::cover;
    if (name == "contain") return Fit::contain;
    if (name == "stretch") return Fit::stretch;
    return std::nullopt;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // No digit has a negative value, so -1 can stand for any other character.
    return -1;
}

// #rrggbb or rrggbb.
std::optional<std::array<std::uint8_t, 3>> colourNamed(std::string_view text)
{
    if (text.starts_with('#')) text.remove_prefix(1);
    // Exactly six digits, so the indexing below stays in range; short forms such as #fff are
    // refused.
    if (text.size() != 6) return std::nullopt;
    std::array<std::uint8_t, 3> colour{};
    for (std::size_t c = 0; c < 3; ++c) {
        const int high = hexDigit(text[c * 2]), low = hexDigit(text[c * 2 + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For #ff8000 this gives 15 * 16 + 15 = 255, then 8 * 16 + 0 = 128, then 0.
        colour[c] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return colour;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string_view>& arguments, std::string* error)
{
    // Lets each check store its message and return nothing in one statement. `error` is written on
    // failure only.
    auto fail = [&](std::string message) -> std::optional<Options> {
        *error = std::move(message);
        return std::nullopt;
    };
    Options options;
    std::vector<std::string_view> pictures;
    // Names of the options seen so far, without their values, so that `--dither=fs` and a later
    // `--dither none` count as a repeat.
    std::set<std::string_view> given;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        // After `--` even a name that starts with a dash is a picture. An empty argument has no
        // dash either, so it ends up here and is refused.
        if (optionsEnded || !name.starts_with("-")) {
            if (name.empty()) return fail("an empty file name");
            pictures.push_back(name);
            continue;
        }
        if (name == "--") {
            optionsEnded = true;
            continue;
        }
        // Does not return at once: the arguments after it are still checked, and a bad one is an
        // error despite the request for help.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--sheet" || name == "--square-pixels") {
            if (!given.insert(name).second) return fail(std::string(name) + " is given twice");
            (name == "--sheet" ? options.sheet : options.choices.squarePixels) = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::optional<std::string_view> value;
        // Splits at the first equals sign, so `--output=a=b` names the folder `a=b`. Single-dash
        // names are not split: `-o=x` is an unknown option.
        if (std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Comes before the check for repeats, so that `-o` and `--output` count as the same
        // option.
        if (name == "-o") name = "--output";
        // Comes before a value is fetched, so an unknown option never takes the next argument as
        // its own. `--sheet=x` ends here too, as that option has no value.
        if (name != "--output" && name != "--transparent" && name != "--background-fit" && name != "--sprite-fit" &&
            name != "--dither") {
            return fail("unknown option " + std::string(name));
        }
        if (!given.insert(name).second) return fail(std::string(name) + " is given twice");
        if (!value) {
            if (i + 1 == arguments.size()) return fail(std::string(name) + " needs a value");
            // Takes the next argument whatever it looks like, even with a leading dash, and moves
            // `i` on so that the loop does not read it again. An empty value after an equals sign
            // counts as given and does not get here.
            value = arguments[++i];
        }
        if (name == "--output") {
            if (value->empty()) return fail("--output needs a folder");
            options.output = platform::pathFromUtf8(*value);
        } else if (name == "--transparent") {
            options.choices.transparent = colourNamed(*value);
            if (!options.choices.transparent) {
                return fail("--transparent takes a colour as #rrggbb, not " + std::string(*value));
            }
        } else if (name == "--dither") {
            if (*value != "fs" && *value != "none") return fail("--dither takes fs or none, not " + std::string(*value));
            options.choices.dither = *value == "fs" ? Dither::floydSteinberg : Dither::none;
        } else {
            // Only the two fit options are left, thanks to the list of names above. A new option
            // with a value needs a branch of its own before this one.
            std::optional<Fit> fit = fitNamed(*value);
            if (!fit) return fail(std::string(name) + " takes cover, contain or stretch, not " + std::string(*value));
            (name == "--background-fit" ? options.choices.backgroundFit : options.choices.spriteFit) = *fit;
        }
    }
    // Help needs no pictures, so it leaves before they are counted.
    if (options.help) return options;
    if (pictures.empty()) return fail("no pictures: name a background and its sprites");
    if (pictures.size() == 1) {
        return fail(options.sheet ? "no sheet: name the background, then the sheet"
                                  : "no sprites: name the background, then 1 to 8 sprites (or --sheet and a sheet)");
    }
    if (options.sheet && pictures.size() > 2) return fail("--sheet takes one sheet after the background");
    // At least two names are left here, so taking the background off cannot wrap below zero. Ten
    // names make 9 sprites and are refused.
    if (pictures.size() - 1 > mostSprites) {
        return fail(std::to_string(pictures.size() - 1) + " sprites: the demo has 8 at most");
    }
    // The first name is the background; the rest keep their order, which decides the cell each
    // sprite gets.
    options.background = platform::pathFromUtf8(pictures.front());
    for (std::size_t i = 1; i < pictures.size(); ++i) options.sprites.push_back(platform::pathFromUtf8(pictures[i]));
    return options;
}

}  // namespace own_pictures
