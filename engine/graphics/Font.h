// TrueType fonts for labels, loaded once per file with FreeType and handed to cairo. A font
// file that cannot be loaded falls back to a system font (DejaVu, else cairo's own sans) and is
// logged once by name; text is always drawn.
#pragma once

#include <string>
#include <vector>

#include <cairo.h>

namespace engine {

class FontCache {
public:
    static FontCache& instance();

    // The face of an asset font file (resolved through FileUtils), or the fallback face (for an
    // empty name without a word in the log). The
    // face stays owned by the cache; callers reference it for as long as the cache lives.
    cairo_font_face_t* face(const std::string& fontFile);
    // True when `fontFile` had to be replaced by the fallback.
    bool isFallback(const std::string& fontFile) const;
    // A scaled font of `face` at `size` points with the label options (grey antialiasing,
    // unhinted metrics, so measured widths scale exactly with the size). Owned by the caller.
    static cairo_scaled_font_t* scaledFont(cairo_font_face_t* face, double size);
    // Forgets every face and fallback decision (a fresh session may have other asset folders).
    // Scaled fonts made earlier keep their face alive.
    void clear();

private:
    FontCache() = default;
    cairo_font_face_t* fallback();
    cairo_font_face_t* loadFile(const std::string& path);
    struct Entry {
        std::string file;
        cairo_font_face_t* face;
        bool fallback;
    };
    std::vector<Entry> entries_;
    cairo_font_face_t* fallback_ = nullptr;
};

}  // namespace engine
