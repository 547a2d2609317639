// What the asset pack is made of: image items (drawn with cairo) and file items (bytes made some other
// way: particle descriptions, sounds, the font). Each art module adds its own items.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assets {

struct ImageRecipe {
    std::string name;
    int width, height;
    std::function<void(const Image&)> draw;
    // Overlays and icons must not touch their edges (a sign of art cut off); full-screen art may.
    bool mayTouchEdge = false;
};

struct FileRecipe {
    std::string name;
    std::function<std::vector<uint8_t>()> make;
};

struct Tools {
    std::string espeak;      // the espeak-ng program
    std::string font;        // the TrueType font copied as the game's font
    std::string fontLicence; // its licence text
};

struct Pack {
    std::vector<ImageRecipe> images;
    std::vector<FileRecipe> files;

    void image(std::string name, int w, int h, std::function<void(const Image&)> draw, bool mayTouchEdge = false) {
        images.push_back({std::move(name), w, h, std::move(draw), mayTouchEdge});
    }
    void file(std::string name, std::function<std::vector<uint8_t>()> make) {
        files.push_back({std::move(name), std::move(make)});
    }
};

// The art modules.
void addScreenArt(Pack& pack);    // title, level selection, ad-loading screen, overlay buttons
void addSpaArt(Pack& pack);
void addMakeupArt(Pack& pack);
void addDressUpArt(Pack& pack);
void addParticles(Pack& pack);
void addSounds(Pack& pack, const Tools& tools);
void addFont(Pack& pack, const Tools& tools);

// The launcher icon, drawn to fill the square image (not part of the pack: the desktop's icon theme).
void drawAppIcon(const Image& img);
// The same face full-bleed, for launchers that cut the icon to their own shape.
void drawMaskableAppIcon(const Image& img);
// The same icon as an SVG document of `size` x `size` pixels (the theme's scalable icon).
std::vector<uint8_t> appIconSvg(double size);

std::vector<uint8_t> readFile(const std::string& path);

}  // namespace assets
