// Label: a line (or lines) of TrueType text as a node. With no fixed box the label takes the
// size of its text; with a box (dimensions) the text is wrapped to the box width and aligned
// in it. The text image is drawn only when the label is drawn, and re-drawn only when the
// text, font or colour changes.
#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // `fontFile` is an asset name (resolved through FileUtils); a font that will not load is
    // replaced by a fallback font and logged once.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       Size dimensions = Size::ZERO, TextHAlignment h = TextHAlignment::LEFT,
                                       TextVAlignment v = TextVAlignment::TOP);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return color_; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontFile() const { return fontFile_; }
    // The lines as laid out (after wrapping).
    const std::vector<std::string>& getLines() const { return lines_; }

    const char* typeName() const override { return "Label"; }
    void draw(DrawContext& ctx, const AffineTransform& nodeToDesign) override;

protected:
    Label(const std::string& fontFile, float fontSize, Size dimensions, TextHAlignment h, TextVAlignment v);
    void layout();
    void rasterize();

    std::string text_, fontFile_;
    float fontSize_;
    Size dimensions_;
    TextHAlignment hAlign_;
    TextVAlignment vAlign_;
    Color4B color_{255, 255, 255, 255};
    cairo_scaled_font_t* font_ = nullptr;
    std::vector<std::string> lines_;
    std::vector<double> lineWidths_;
    double ascent_ = 0, descent_ = 0, lineHeight_ = 0, textHeight_ = 0;
    cairo_surface_t* image_ = nullptr;
    bool dirty_ = true;
};

}  // namespace engine
