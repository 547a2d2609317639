// Contact sheets: images scaled into labelled cells on one PNG for review — every image of the
// pack, or the shots of a run.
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

// The size of a cell's picture box and the number of columns; the pack's sheet by default.
struct SheetLayout {
    int pictureW = 150, pictureH = 150, columns = 16;
};

SheetCell makeSheetCell(const Image& img, const std::string& name, const SheetLayout& layout = {});
std::vector<uint8_t> composeSheet(const std::vector<SheetCell>& cells, const std::string& title,
                                  const SheetLayout& layout = {});

// The sheet of the PNG files `paths`, each under its file name, in the order given; throws
// std::runtime_error naming a file that cannot be read. A layout's pictureW of 0 takes the shape
// of the narrowest image at the layout's pictureH.
std::vector<uint8_t> composeFileSheet(const std::vector<std::string>& paths, const std::string& title,
                                      const SheetLayout& layout);

}  // namespace assets
