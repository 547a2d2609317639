#include "engine/render/DrawContext.h"

namespace engine {

// Placeholder until the cairo renderer lands.
void drawSprite(DrawContext&, const Sprite&, const AffineTransform&) {}

}  // namespace engine

namespace engine {
void pushClip(DrawContext&, const Rect&, const AffineTransform&) {}
void popClip(DrawContext&) {}
}  // namespace engine
