// Particle drawing: many small copies of one texture, each placed, sized, turned and tinted.
#pragma once

#include <cstddef>

#include <cairo.h>

namespace engine {

class DrawContext;

// One particle: its texture centred on `x, y` (design points), its image pixels mapped by the
// linear part `a b c d` (image x right, y up, into design), tinted by `color`.
struct ParticleQuad {
    float x, y;
    float a, b, c, d;
    float r, g, bl, alpha;
};

// The brightness of a grey image as an A8 mask, made once and kept with the image; null for an
// image with colour. Grey particle textures are tinted through it (the tint multiplies white,
// and black-backed textures meant for additive blending come out right); coloured ones are
// drawn as themselves, faded by the particle's alpha.
cairo_surface_t* brightnessMask(cairo_surface_t* image);

// Draws particles with one texture. With a `mask` (an A8 image of the texture's brightness) each
// particle is its colour painted through the mask; without, the image itself faded by alpha.
// Particles too small to show (DrawContext::isShowable) are left out.
void drawParticles(DrawContext& ctx, cairo_surface_t* image, cairo_surface_t* mask, const ParticleQuad* quads,
                   size_t count, cairo_operator_t op);

}  // namespace engine
