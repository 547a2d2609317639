// RenderTarget: an image the game draws nodes into (the spa's face snapshot, the share
// capture). Its pixels are design points: a window-sized target at the window's centre lies
// exactly over the screen. In the tree it shows as a sprite of its image (its only child),
// centred on the target's content rectangle.
//
// Drawing into it happens at once, when the game calls draw(): what a node looks like at that
// moment is what the image keeps, whatever happens to the node afterwards.
//
// A target in the tree draws in the space of its own parent: an image pixel is a point of the
// parent's node space, as the target is a window-sized image at the window's centre of its
// parent. What it captures of a node then lines up with that node on screen, even inside a
// scaled layer (the banner squeeze), and a brush drawn into it lands under the point it was
// put at. A target outside the tree (a whole-scene capture) draws in world space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/DrawContext.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class RenderTarget : public Node {
public:
    // Null when the size cannot be drawn (zero, negative or huge).
    static RefPtr<RenderTarget> create(int width, int height);
    ~RenderTarget() override;

    // Fills the whole image with one colour (components 0..1, not premultiplied).
    void clear(float r, float g, float b, float a);
    // Between begin and end, draw() calls share one drawing session; draw() alone opens its own.
    void begin();
    void end();
    bool isDrawing() const { return session_ != nullptr; }
    // Draws `node`'s subtree as it appears on screen, in the space described above.
    void draw(Node* node);
    using Node::draw;
    // Draws `brush`'s own image (not its children) where draw(brush) would, as one stamp of a
    // stroke: a brush drawn at an axis-aligned scale comes from copies of its image scaled once
    // (drawStamp: within an eighth of a pixel of draw's place, at copy speed), and only the box it
    // covers counts as changed, so the image's scaled copy on screen is painted again there alone.
    void stamp(Sprite* brush);
    // How many times a node was drawn (or stamped) into it: the cost of a stroke, stamp by stamp.
    std::uint64_t drawCount() const { return draws_; }
    // Writes the image as a PNG (with alpha, or flattened onto black) into the writable folder
    // after the next frame's draw, then traces "file". False when the name is empty.
    bool saveToFile(const std::string& fileName, bool rgba = true);
    // Why the last save of that file (a name as given to saveToFile) could not be written, in the
    // system's words ("No space left on device"); empty once it was written, or while it waits.
    static std::string lastSaveError(const std::string& fileName);

    Sprite* getSprite() const { return sprite_; }
    Texture* getTexture() const { return texture_.get(); }
    int getPixelWidth() const { return width_; }
    int getPixelHeight() const { return height_; }
    // The colour of one pixel (x right, y up as in design space), not premultiplied.
    Color4B readPixel(int x, int y) const;

    const char* typeName() const override { return "RenderTarget"; }

protected:
    RenderTarget(int w, int h, const RefPtr<Texture>& texture);
    void drawInto(DrawContext& ctx, Node* node);
    // Node space of `node`'s parent → image pixels (see above); false when there is none.
    bool spaceOf(const Node* node, AffineTransform& toImage) const;
    // Takes over the copy of the image a failed draw left the context with.
    void keepSurfaceOf(const DrawContext& ctx);
    int width_, height_;
    std::uint64_t draws_ = 0;
    RefPtr<Texture> texture_;
    Sprite* sprite_ = nullptr;
    std::unique_ptr<DrawContext> session_;
};

}  // namespace engine
