/*
 * Draws images into labelled cells and lays the cells out as one titled PNG sheet. Each cell is
 * first drawn complete into its own image, and the sheet step only pastes those images onto a
 * grid. Both steps need the same layout, because the grid positions are computed from it and not
 * from the cells' own sizes.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace assets {

namespace {
// The 40 extra rows of a cell hold the gap of 6 above the picture box and the two text lines below
// it. The default 150 x 150 box makes a 184 x 190 cell.
constexpr int kCellPadW = 34, kCellPadH = 40, kMargin = 12, kTitleH = 50;

int cellW(const SheetLayout& l) { return l.pictureW + kCellPadW; }
int cellH(const SheetLayout& l) { return l.pictureH + kCellPadH; }
}  // namespace

SheetCell makeSheetCell(const Image& img, const std::string& name, const SheetLayout& layout) {
    const int w = cellW(layout), h = cellH(layout), pw = layout.pictureW, ph = layout.pictureH;
    auto cell = std::make_shared<Image>(w, h);
    cairo_t* cr = cell->cr();
    roundRect(cr, 2, 2, w - 4, h - 4, 8);
    fillWith(cr, hex(0xFFFFFF));
    // Checkerboard behind the picture, so transparency shows.
    const double px = (w - pw) / 2.0, py = 6;
    for (int y = 0; y < ph / 10; ++y)
        for (int x = 0; x < pw / 10; ++x) {
            cairo_rectangle(cr, px + x * 10, py + y * 10, 10, 10);
            fillWith(cr, (x + y) % 2 ? hex(0xDDDDE6) : hex(0xF4F4F8));
        }
    // Capped at 1, so small images keep their own size. A 300 x 600 image in a 150 x 150 box gets
    // min(0.5, 0.25) = 0.25 and is drawn 75 x 150, centred with 37.5 free on each side.
    const double scale = std::min(1.0, std::min(double(pw) / img.width(), double(ph) / img.height()));
    cairo_save(cr);
    cairo_translate(cr, px + (pw - img.width() * scale) / 2, py + (ph - img.height() * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    // The filter belongs to the current source pattern, so it must be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    const double size = fitText(cr, name, 12, w - 10);
    text(cr, name, w / 2.0, ph + 16, size, hex(0x3A2850));
    const std::string dims = std::to_string(img.width()) + " x " + std::to_string(img.height());
    text(cr, dims, w / 2.0, ph + 31, 10, hex(0x8A7A9A));
    return {cell};
}

std::vector<uint8_t> composeSheet(const std::vector<SheetCell>& cells, const std::string& title,
                                  const SheetLayout& layout) {
    // At least 1, so that an empty list does not divide by zero below. 20 cells in 16 columns give
    // (20 + 15) / 16 = 2 rows.
    const int columns = std::max(1, std::min(layout.columns, static_cast<int>(cells.size())));
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    Image sheet(columns * cellW(layout) + 2 * kMargin, rows * cellH(layout) + 2 * kMargin + kTitleH);
    cairo_t* cr = sheet.cr();
    cairo_rectangle(cr, 0, 0, sheet.width(), sheet.height());
    fillWith(cr, hex(0xEFE3F3));
    const double size = fitText(cr, title, 26, sheet.width() - 2 * kMargin);
    text(cr, title, sheet.width() / 2.0, 30, size, hex(0x5B3A7A));
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].picture) continue;
        const int x = kMargin + static_cast<int>(i % columns) * cellW(layout);
        const int y = kMargin + kTitleH + static_cast<int>(i / columns) * cellH(layout);
        cairo_set_source_surface(cr, cells[i].picture->surface(), x, y);
        cairo_paint(cr);
    }
    return sheet.png();
}

std::vector<uint8_t> composeFileSheet(const std::vector<std::string>& paths, const std::string& title,
                                      const SheetLayout& layout) {
    std::vector<Image> images;
    for (const std::string& path : paths) {
        cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
        // cairo reports a failed load through the surface's status, not a null pointer, so the
        // reason is read before the surface is released.
        if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
            const std::string why = cairo_status_to_string(cairo_surface_status(png));
            cairo_surface_destroy(png);
            throw std::runtime_error(path + ": cannot read the PNG (" + why + ")");
        }
        Image img(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
        cairo_set_source_surface(img.cr(), png, 0, 0);
        cairo_paint(img.cr());
        // The context of img holds its own reference to png as its source; this gives up only the
        // one held here.
        cairo_surface_destroy(png);
        images.push_back(std::move(img));
    }
    SheetLayout fitted = layout;
    if (fitted.pictureW <= 0) {
        // The picture box takes the shape of the narrowest image, so that shots of one frame fill
        // their cells whatever its shape.
        double narrowest = 1;
        // Starting from 1 keeps the box from becoming wider than high. With 768 x 1024 shots and a
        // pictureH of 400 the width becomes 300.
        for (const Image& img : images) narrowest = std::min(narrowest, double(img.width()) / img.height());
        fitted.pictureW = std::max(1, int(std::lround(fitted.pictureH * narrowest)));
    }
    std::vector<SheetCell> cells;
    for (size_t i = 0; i < images.size(); ++i)
        cells.push_back(makeSheetCell(images[i], std::filesystem::path(paths[i]).filename().string(), fitted));
    return composeSheet(cells, title, fitted);
}

}  // namespace assets
