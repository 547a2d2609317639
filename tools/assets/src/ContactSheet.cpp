#include "ContactSheet.h"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {
constexpr int kCellW = 184, kCellH = 190, kPicture = 150, kColumns = 16, kMargin = 12;
}

SheetCell makeSheetCell(const Image& img, const std::string& name) {
    auto cell = std::make_shared<Image>(kCellW, kCellH);
    cairo_t* cr = cell->cr();
    roundRect(cr, 2, 2, kCellW - 4, kCellH - 4, 8);
    fillWith(cr, hex(0xFFFFFF));
    // Checkerboard behind the picture, so transparency shows.
    const double px = (kCellW - kPicture) / 2.0, py = 6;
    for (int y = 0; y < kPicture / 10; ++y)
        for (int x = 0; x < kPicture / 10; ++x) {
            cairo_rectangle(cr, px + x * 10, py + y * 10, 10, 10);
            fillWith(cr, (x + y) % 2 ? hex(0xDDDDE6) : hex(0xF4F4F8));
        }
    const double scale = std::min(1.0, std::min(double(kPicture) / img.width(), double(kPicture) / img.height()));
    cairo_save(cr);
    cairo_translate(cr, px + (kPicture - img.width() * scale) / 2, py + (kPicture - img.height() * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    const double size = fitText(cr, name, 12, kCellW - 10);
    text(cr, name, kCellW / 2.0, kPicture + 16, size, hex(0x3A2850));
    const std::string dims = std::to_string(img.width()) + " x " + std::to_string(img.height());
    text(cr, dims, kCellW / 2.0, kPicture + 31, 10, hex(0x8A7A9A));
    return {cell};
}

std::vector<uint8_t> composeSheet(const std::vector<SheetCell>& cells) {
    const int rows = (static_cast<int>(cells.size()) + kColumns - 1) / kColumns;
    Image sheet(kColumns * kCellW + 2 * kMargin, rows * kCellH + 2 * kMargin + 50);
    cairo_t* cr = sheet.cr();
    cairo_rectangle(cr, 0, 0, sheet.width(), sheet.height());
    fillWith(cr, hex(0xEFE3F3));
    text(cr, "Corvalis asset pack: " + std::to_string(cells.size()) + " images", sheet.width() / 2.0, 30, 26,
         hex(0x5B3A7A));
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].picture) continue;
        const int x = kMargin + static_cast<int>(i % kColumns) * kCellW;
        const int y = kMargin + 50 + static_cast<int>(i / kColumns) * kCellH;
        cairo_set_source_surface(cr, cells[i].picture->surface(), x, y);
        cairo_paint(cr);
    }
    return sheet.png();
}

}  // namespace assets
