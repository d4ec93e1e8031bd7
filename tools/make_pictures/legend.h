// The legend of the keys, in the rows below the view that objects never
// cover.
#pragma once

#include "canvas.h"

#include <span>
#include <string_view>

namespace pictures {

inline constexpr int legendTop = 184;

struct LegendItem {
    std::string_view key, action;
    Point at;  // top-left corner of the key's text
};

// Where the action's text starts, after the key's.
int actionLeft(const LegendItem& item);

std::span<const LegendItem> legendItems();

void drawLegend(Pixels* picture);

}  // namespace pictures
