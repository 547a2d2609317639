/*
 * Turns a string into measured lines and, once drawn, into a cached cairo image. Changes to the
 * text or the box go through layout(), which wraps, measures and sets the node's content size at
 * once, while colour and alignment only set dirty_. draw() calls rasterize() when dirty_ is set,
 * so several changes between two frames cost one repaint.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/TextWrap.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/ImageDraw.h"

namespace engine {

namespace {

// Cairo puts a font into a permanent error state on invalid UTF-8, so bad bytes become '?'.
std::string validUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length check comes first, so a sequence cut off at the end of the string is never
        // read past it.
        bool ok = n != 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok && n > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are invalid too.
            unsigned cp = c & (0x7F >> n);
            // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 +
            // 0x29 = 0xE9.
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            // Indexed by sequence length. 0xC0 0xAF decodes to 0x2F, below the two-byte minimum
            // 0x80, and is refused.
            const unsigned minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= minimum[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok) {
            out.append(s, i, n);
            i += n;
        } else {
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // kept.
            out += '?';
            ++i;
        }
    }
    return out;
}

// Uses the advance rather than the ink width, so spaces at the ends of a line count too.
double advance(cairo_scaled_font_t* font, const std::string& s) {
    if (s.empty()) return 0;
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(font, s.c_str(), &e);
    return e.x_advance;
}

// Limits of the text image: far beyond any screen, small enough to allocate.
constexpr int kMaxImageSide = 4096;

}  // namespace

Label::Label(const std::string& fontFile, float fontSize, Size dimensions, TextHAlignment h, TextVAlignment v)
    : fontFile_(fontFile), fontSize_(fontSize > 0 ? fontSize : 1), dimensions_(dimensions), hAlign_(h), vAlign_(v) {
    anchor_ = {0.5f, 0.5f};
    font_ = FontCache::scaledFont(FontCache::instance().face(fontFile), fontSize_);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(font_, &fe);
    ascent_ = fe.ascent;
    // A font that reports no line height would stack all lines on one baseline, hence the
    // fallback.
    lineHeight_ = fe.height > 0 ? fe.height : fe.ascent + fe.descent;
    descent_ = fe.descent;
}

Label::~Label() {
    if (image_) cairo_surface_destroy(image_);
    if (font_) cairo_scaled_font_destroy(font_);
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   Size dimensions, TextHAlignment h, TextVAlignment v) {
    RefPtr<Label> label(new Label(fontFile, fontSize, dimensions, h, v));
    label->setString(text);
    return label;
}

void Label::setString(const std::string& text) {
    text_ = text;
    layout();
}

void Label::setTextColor(Color4B color) {
    if (color == color_) return;
    color_ = color;
    dirty_ = true;
}

void Label::setDimensions(Size dimensions) {
    dimensions_ = dimensions;
    layout();
}

// Line breaks and content size do not depend on alignment, so a repaint is enough.
void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    dirty_ = true;
}

void Label::layout() {
    const std::string text = validUtf8(text_);
    lines_.clear();
    lineWidths_.clear();
    const double wrapWidth = dimensions_.width > 0 ? dimensions_.width : 0;
    lines_ = wrapText(text, wrapWidth, [this](const std::string& s) { return advance(font_, s); });
    double width = 0;
    for (const std::string& l : lines_) {
        lineWidths_.push_back(advance(font_, l));
        width = std::max(width, lineWidths_.back());
    }
    const bool empty = text.empty();
    // Full line steps between baselines plus one ascent and descent: three lines with height 20,
    // ascent 15 and descent 4 give 2 * 20 + 19 = 59.
    const double textHeight = empty ? 0 : (lines_.size() - 1) * lineHeight_ + ascent_ + descent_;
    Size size{float(std::ceil(width)), float(std::ceil(textHeight))};
    // Each side of the box overrides on its own, so a box with only a width still grows in height
    // with its text.
    if (dimensions_.width > 0) size.width = dimensions_.width;
    if (dimensions_.height > 0) size.height = dimensions_.height;
    textHeight_ = textHeight;
    setContentSize(size);
    dirty_ = true;
}

void Label::rasterize() {
    // Cleared before the early return, so a label with nothing to paint is not tried again on
    // every draw.
    dirty_ = false;
    if (image_) cairo_surface_destroy(image_);
    image_ = nullptr;
    const int w = std::min(kMaxImageSide, int(std::ceil(contentSize_.width)));
    const int h = std::min(kMaxImageSide, int(std::ceil(contentSize_.height)));
    if (w <= 0 || h <= 0 || lines_.empty()) return;
    image_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(image_);
    cairo_set_scaled_font(cr, font_);
    cairo_set_source_rgba(cr, color_.r / 255.0, color_.g / 255.0, color_.b / 255.0, color_.a / 255.0);
    // In a box 100 high, text 59 high starts at 20.5 when centred and at 41 at the bottom. Text
    // taller than the box gets a negative start and loses its upper part.
    double top = 0;
    if (vAlign_ == TextVAlignment::CENTER) top = (contentSize_.height - textHeight_) / 2;
    else if (vAlign_ == TextVAlignment::BOTTOM) top = contentSize_.height - textHeight_;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // A blank line paints nothing but keeps its place, because the baseline is computed from
        // i.
        if (lines_[i].empty()) continue;
        double x = 0;
        if (hAlign_ == TextHAlignment::CENTER) x = (contentSize_.width - lineWidths_[i]) / 2;
        else if (hAlign_ == TextHAlignment::RIGHT) x = contentSize_.width - lineWidths_[i];
        cairo_move_to(cr, x, top + ascent_ + double(i) * lineHeight_);
        cairo_show_text(cr, lines_[i].c_str());
    }
    cairo_destroy(cr);
    cairo_surface_flush(image_);
}


void Label::draw(DrawContext& ctx, const AffineTransform& nodeToDesign) {
    // Returning before rasterize() leaves dirty_ set, so changes to a hidden label cost no
    // painting until it shows again.
    if (opacity_ == 0 || color_.a == 0) return;
    if (dirty_) rasterize();
    if (!image_) return;
    ImageDraw im;
    im.surface = image_;
    // The image is rounded up to whole pixels: content 30.5 high gives a 31 pixel image, which the
    // translation below shifts by -0.5.
    const float w = float(cairo_image_surface_get_width(image_)), h = float(cairo_image_surface_get_height(image_));
    im.source = {0, 0, w, h};
    im.size = {w, h};
    // The colour's alpha is already in the image; node opacity is applied here, so fading a label
    // needs no repaint.
    im.alpha = opacity_ / 255.0f;
    // The image's top edge sits at the top of the content rectangle.
    drawImage(ctx, im, nodeToDesign * AffineTransform::translation(0, contentSize_.height - h));
}

}  // namespace engine
