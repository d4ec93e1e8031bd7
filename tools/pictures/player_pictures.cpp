#include "player_pictures.h"

#include "scene/scaler.h"

namespace own_pictures {

namespace {

constexpr std::size_t width = platform::pictureWidth;
constexpr std::size_t height = platform::pictureHeight;
// Colour 0 is see-through; the pictures have the rest.
constexpr std::size_t opaqueColours = 255;

// The background as shown: every pixel opaque, what is see-through in it
// black.
void overBlack(RgbaPicture* picture)
{
    for (std::size_t i = 0; i < picture->width * picture->height; ++i) {
        std::uint8_t* pixel = picture->rgba.data() + i * 4;
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((pixel[c] * pixel[3] + 127) / 255);
        pixel[3] = 255;
    }
}

bool anySeeThrough(const RgbaPicture& picture)
{
    for (std::size_t i = 0; i < picture.width * picture.height; ++i) {
        if (picture.rgba[i * 4 + 3] < opaqueAlpha) return true;
    }
    return false;
}

}  // namespace

std::vector<RgbaPicture> cellsOfSheet(const RgbaPicture& sheet)
{
    const bool demoLayout = sheet.width == width && sheet.height == height;
    const std::size_t cellWidth = demoLayout ? spriteSide : sheet.width / sheetColumns;
    const std::size_t cellHeight = demoLayout ? spriteSide : sheet.height / sheetRows;
    if (cellWidth == 0 || cellHeight == 0) return {};
    std::vector<RgbaPicture> cells;
    for (std::size_t row = 0; row < sheetRows; ++row) {
        for (std::size_t column = 0; column < sheetColumns; ++column) {
            cells.push_back(cutOut(sheet, column * cellWidth, row * cellHeight, cellWidth, cellHeight));
        }
    }
    return cells;
}

namespace {

// Pixels of exactly `colour` made see-through.
void makeTransparent(RgbaPicture* picture, const std::array<std::uint8_t, 3>& colour)
{
    for (std::size_t i = 0; i < picture->width * picture->height; ++i) {
        std::uint8_t* pixel = picture->rgba.data() + i * 4;
        if (pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2]) pixel[3] = 0;
    }
}

}  // namespace

MadePictures makePictures(const RgbaPicture& background, const std::vector<RgbaPicture>& sprites,
                          const Choices& choices)
{
    const double aspect = choices.squarePixels ? 1.0 : screenPixelAspect;
    RgbaPicture ground = fitPicture(background, width, height, choices.backgroundFit, aspect);
    overBlack(&ground);
    std::vector<RgbaPicture> cells;
    MadePictures made;
    for (std::size_t n = 0; n < sprites.size(); ++n) {
        RgbaPicture source = sprites[n];
        if (choices.transparent) makeTransparent(&source, *choices.transparent);
        if (!anySeeThrough(source)) made.solidSprites.push_back(n);
        cells.push_back(fitPicture(source, spriteSide, spriteSide, choices.spriteFit, aspect));
    }

    // Each picture weighs once, however often a sprite is used.
    std::vector<const RgbaPicture*> all = {&ground};
    for (const RgbaPicture& cell : cells) all.push_back(&cell);
    const std::vector<Colour> colours = choosePalette(all, opaqueColours);

    made.colours = colours.size();
    // Colour 0 as other programs show the see-through parts: the colour
    // given for them, or black.
    const std::array<std::uint8_t, 3> clear = choices.transparent.value_or(std::array<std::uint8_t, 3>{});
    for (int c = 0; c < 3; ++c) made.palette[c] = widened(static_cast<std::uint8_t>((clear[c] * 63 + 127) / 255));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (int c = 0; c < 3; ++c) made.palette[(i + 1) * 3 + c] = widened(colours[i][c]);
    }
    made.background = mapToPalette(ground, colours, 1, choices.dither);
    made.sheet.assign(width * height, 0);
    for (std::size_t place = 0; place < sheetColumns * sheetRows; ++place) {
        const std::size_t used = place % cells.size();
        const std::vector<std::uint8_t> indices = mapToPalette(cells[used], colours, 1, choices.dither);
        // The demo shows a sprite a quarter turn clockwise from the sheet:
        // each is stored a quarter turn the other way, to be seen upright.
        const std::size_t left = place % sheetColumns * spriteSide, top = place / sheetColumns * spriteSide;
        for (std::size_t y = 0; y < spriteSide; ++y) {
            for (std::size_t x = 0; x < spriteSide; ++x) {
                const auto row = static_cast<std::size_t>(spriteRowShown(static_cast<int>(x)));
                made.sheet[(top + row) * width + left + y] = indices[y * spriteSide + x];
            }
        }
    }
    return made;
}

}  // namespace own_pictures
