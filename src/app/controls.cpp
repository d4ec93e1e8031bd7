#include "app/program.h"

#include "display/fixed_width.h"

namespace {

constexpr std::int32_t positionStep = 4;
constexpr std::int32_t lowestHeight = 128;  // the centre never falls below the line of sight
constexpr std::int16_t lastSheetFrame = 7;

std::int32_t moved(std::int32_t value, std::int32_t by) { return wrap32(std::int64_t{value} + by); }

// The next object, which then shows the solid square for one frame. The
// selection wraps after object 3 whatever the size of the scene.
void selectNext(std::int16_t* selected)
{
    *selected = static_cast<std::int16_t>(*selected + 1);
    if (*selected > 3) *selected = 0;
    SceneObject& object = scene.objects[*selected];
    std::int16_t ownFrame = object.frame;
    object.frame = highlightFrame;
    composeAndShow(*selected);
    object.frame = ownFrame;
}

}  // namespace

void applyKey(std::uint8_t key, std::int16_t* selected)
{
    // Tested in this order, one after another; at most one matches.
    if (key == ' ') selectNext(selected);
    SceneObject& object = scene.objects[*selected];
    if (key == '1') object.x = moved(object.x, positionStep);
    if (key == '2') object.x = moved(object.x, -positionStep);
    if (key == '3') object.depth = moved(object.depth, positionStep);
    if (key == '4') object.depth = moved(object.depth, -positionStep);
    if (key == '5') object.height = moved(object.height, positionStep);
    if (key == '6') {
        object.height = moved(object.height, -positionStep);
        if (object.height < lowestHeight) object.height = lowestHeight;
    }
    if (key == 't') {
        object.frame = static_cast<std::int16_t>(object.frame + 1);
        if (object.frame > lastSheetFrame) object.frame = 0;
    }
}
