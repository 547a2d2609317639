// What the asset pack's art holds that a player must read or aim with, as the generator noted it
// while drawing (assets-facts.json beside the pack): per image, boxes in the image's pixels
// (origin top-left, y down) of its labels' ink ("text"), the shapes the labels sit in ("shape"),
// a tool's working end ("working"), a thumbnail's card ("card"), a panel's face ("face") and a
// category tile ("tile"). With a node of a dump, a box is mapped to where it shows on screen.
#pragma once

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Trace.h"

namespace testsupport {

struct ArtBox {
    float x0, y0, x1, y1;  // image pixels, y down, or design points, y up (screenBox)
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool inside(const ArtBox& o, float room) const {
        return x0 >= o.x0 + room && y0 >= o.y0 + room && x1 <= o.x1 - room && y1 <= o.y1 - room;
    }
};

struct ArtFact {
    std::string kind, text;
    ArtBox box;
};

struct ImageFacts {
    float width = 0, height = 0;
    std::vector<ArtFact> facts;
    std::vector<ArtFact> of(const std::string& kind) const {
        std::vector<ArtFact> out;
        for (const ArtFact& f : facts)
            if (f.kind == kind) out.push_back(f);
        return out;
    }
    std::optional<ArtBox> first(const std::string& kind) const {
        for (const ArtFact& f : facts)
            if (f.kind == kind) return f.box;
        return std::nullopt;
    }
};

// Every image's facts, read once.
inline const std::map<std::string, ImageFacts>& artFacts() {
    static const std::map<std::string, ImageFacts> facts = [] {
        std::map<std::string, ImageFacts> out;
        std::ifstream in(CORVALIS_ART_FACTS);
        if (!in) return out;
        const engine::Json j = engine::Json::parse(in);
        for (const auto& [name, image] : j.at("images").items()) {
            ImageFacts& f = out[name];
            f.width = image.at("size")[0].get<float>();
            f.height = image.at("size")[1].get<float>();
            for (const engine::Json& e : image.at("facts")) {
                const engine::Json& b = e.at("box");
                const float x = b[0].get<float>(), y = b[1].get<float>();
                f.facts.push_back({e.at("kind").get<std::string>(), e.value("text", ""),
                                   {x, y, x + b[2].get<float>(), y + b[3].get<float>()}});
            }
        }
        return out;
    }();
    return facts;
}

inline const ImageFacts* factsOf(const engine::Json& node) {
    if (!node.contains("image") || node["image"].is_null()) return nullptr;
    const auto& all = artFacts();
    const auto it = all.find(node["image"].get<std::string>());
    return it == all.end() ? nullptr : &it->second;
}

// Where a box of the node's image shows on screen: design points, y up, through the node's box
// in the dump (its world bounding box; sprites here are unrotated; a negative x scale mirrors).
inline ArtBox screenBox(const engine::Json& node, const ImageFacts& image, const ArtBox& px) {
    const engine::Json& b = node["box"];
    const float bx = b[0].get<float>(), by = b[1].get<float>(), bw = b[2].get<float>(), bh = b[3].get<float>();
    float fx0 = px.x0 / image.width, fx1 = px.x1 / image.width;
    if (node["sx"].get<float>() < 0) {
        const float a = 1 - fx1, c = 1 - fx0;
        fx0 = a, fx1 = c;
    }
    return {bx + fx0 * bw, by + bh - px.y1 / image.height * bh, bx + fx1 * bw, by + bh - px.y0 / image.height * bh};
}

// A point of the screen (design points) in the pixels of the node's image.
inline void imagePoint(const engine::Json& node, const ImageFacts& image, float x, float y, float& px, float& py) {
    const engine::Json& b = node["box"];
    const float bx = b[0].get<float>(), by = b[1].get<float>(), bw = b[2].get<float>(), bh = b[3].get<float>();
    float fx = (x - bx) / bw;
    if (node["sx"].get<float>() < 0) fx = 1 - fx;
    px = fx * image.width;
    py = (by + bh - y) / bh * image.height;
}

}  // namespace testsupport
