// How a drawn image combines with what is under it, in the factors of the usual blend equation
// (result = src factor × source + dst factor × destination). Sprites and particle descriptions
// name their blend this way; drawing turns it into the matching cairo operator.
#pragma once

#include <string>

#include <cairo.h>

namespace engine {

struct BlendFunc {
    enum Factor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha, SrcColor, OneMinusSrcColor, DstColor, OneMinusDstColor };
    Factor src = One, dst = OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
    static const BlendFunc NORMAL, ADDITIVE, ERASE;
    // "normal", "erase", "additive", or "src/dst" factor numbers for anything else.
    std::string describe() const;
};
inline constexpr BlendFunc BlendFunc::NORMAL{BlendFunc::One, BlendFunc::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFunc::SrcAlpha, BlendFunc::One};
inline constexpr BlendFunc BlendFunc::ERASE{BlendFunc::Zero, BlendFunc::OneMinusSrcAlpha};

// The cairo operator for a blend function: erase is DEST_OUT, additive is ADD, the rest OVER.
cairo_operator_t operatorFor(const BlendFunc& blend);

}  // namespace engine
