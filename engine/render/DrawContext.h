// The drawing side of nodes: the renderer (cairo) implements these for each node type.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class DrawContext;
class Sprite;

void drawSprite(DrawContext& ctx, const Sprite& sprite, const AffineTransform& nodeToDesign);

}  // namespace engine

namespace engine {

// Clipping for nodes that clip their children (the scroll list): intersects the current clip
// with `rect` (node space) under `nodeToDesign`; pops restore the previous clip.
void pushClip(DrawContext& ctx, const Rect& rect, const AffineTransform& nodeToDesign);
void popClip(DrawContext& ctx);

}  // namespace engine
