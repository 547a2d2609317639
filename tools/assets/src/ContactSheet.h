// The contact sheet: every image of the pack, scaled into a labelled cell, on one PNG for review.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace assets {

struct SheetCell {
    std::shared_ptr<Image> picture;  // the cell, already drawn: image on a checkerboard with its name
};

SheetCell makeSheetCell(const Image& img, const std::string& name);
std::vector<uint8_t> composeSheet(const std::vector<SheetCell>& cells);

}  // namespace assets
