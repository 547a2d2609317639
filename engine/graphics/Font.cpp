/*
 * Turns font file names into cairo font faces and keeps one entry per requested name. A request
 * first searches the entries, then resolves the name to a path, loads it through FreeType and,
 * failing that, takes the shared fallback face; either outcome is recorded. Entries that use the
 * fallback hold the same pointer as fallback_, which decides how clear() releases things.
 */
#include "engine/graphics/Font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Initialised on the first call only. A failure stays as null for the whole run, so loadFile()
// then refuses every path and fallback() ends at cairo's toy face.
FT_Library freetype() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Only the address matters: cairo uses it to identify the user data slot.
const cairo_user_data_key_t kFaceKey{};

void doneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// System fonts tried, in order, when a game font cannot be loaded.
const char* const kFallbackFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

FontCache& FontCache::instance() {
    // Never destroyed: labels held by other statics may still measure text during exit.
    static FontCache* cache = new FontCache();
    return *cache;
}

cairo_font_face_t* FontCache::loadFile(const std::string& path) {
    FT_Library lib = freetype();
    if (!lib || path.empty()) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &ft) != 0 || !ft) return nullptr;
    // scaledFont() may ask for any size, which a face holding only fixed bitmaps cannot serve.
    if (!(ft->face_flags & FT_FACE_FLAG_SCALABLE)) {
        FT_Done_Face(ft);
        return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // Once the user data is attached, cairo closes the FreeType face when the last reference to
    // the cairo face goes, including those held by scaled fonts. Until then it must be closed by
    // hand, as in the failure branch.
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(face, &kFaceKey, ft, doneFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(ft);
        return nullptr;
    }
    return face;
}

cairo_font_face_t* FontCache::fallback() {
    if (fallback_) return fallback_;
    for (const char* f : kFallbackFiles)
        if (FileUtils::instance().isFileExist(f) && (fallback_ = loadFile(f))) return fallback_;
    fallback_ = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    return fallback_;
}

cairo_font_face_t* FontCache::face(const std::string& fontFile) {
    for (const Entry& e : entries_)
        if (e.file == fontFile) return e.face;
    const std::string path = FileUtils::instance().fullPathForFilename(fontFile);
    cairo_font_face_t* face = nullptr;
    if (fontFile.empty()) {
        // No asset font asked for: the fallback face, and nothing to say.
    } else if (path.empty()) {
        engineErrorOnce("missing font: " + fontFile + " (drawing with a fallback font)");
    } else if (!(face = loadFile(path))) {
        engineErrorOnce("unreadable font: " + fontFile + " (drawing with a fallback font)");
    }
    const bool isFallback = face == nullptr;
    if (isFallback) face = fallback();
    // Failures are recorded too, so a missing file is not looked for again until clear().
    entries_.push_back({fontFile, face, isFallback});
    return face;
}

bool FontCache::isFallback(const std::string& fontFile) const {
    for (const Entry& e : entries_)
        if (e.file == fontFile) return e.fallback;
    // A name not yet passed to face() also gives false.
    return false;
}

void FontCache::clear() {
    // Fallback entries hold no reference of their own; destroying them here would release
    // fallback_ once per entry.
    for (const Entry& e : entries_)
        if (!e.fallback) cairo_font_face_destroy(e.face);
    entries_.clear();
    if (fallback_) cairo_font_face_destroy(fallback_);
    fallback_ = nullptr;
}

cairo_scaled_font_t* FontCache::scaledFont(cairo_font_face_t* face, double size) {
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    return font;
}

}  // namespace engine
