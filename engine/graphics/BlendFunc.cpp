/*
 * Maps pairs of blend factors to a readable name and to a cairo operator. Pairs are tested from
 * specific to general, and those without a match draw as ordinary "over".
 */
#include "engine/graphics/BlendFunc.h"

namespace engine {

std::string BlendFunc::describe() const {
    if (*this == NORMAL) return "normal";
    if (*this == ERASE) return "erase";
    if (*this == ADDITIVE) return "additive";
    // The numbers are positions in the Factor enum: DstColor with Zero reads "8/0".
    return std::to_string(int(src)) + "/" + std::to_string(int(dst));
}

cairo_operator_t operatorFor(const BlendFunc& blend) {
    using F = BlendFunc;
    if (blend.src == F::Zero && blend.dst == F::OneMinusSrcAlpha) return CAIRO_OPERATOR_DEST_OUT;
    // With the destination kept whole, a Zero source changes nothing, and other source factors are
    // treated as plain addition.
    if (blend.dst == F::One) return blend.src == F::Zero ? CAIRO_OPERATOR_DEST : CAIRO_OPERATOR_ADD;
    // Both pairs reduce to source × destination.
    if ((blend.src == F::DstColor && blend.dst == F::Zero) || (blend.src == F::Zero && blend.dst == F::SrcColor))
        return CAIRO_OPERATOR_MULTIPLY;
    if (blend.src == F::One && blend.dst == F::OneMinusSrcColor) return CAIRO_OPERATOR_SCREEN;
    if (blend.dst == F::Zero && (blend.src == F::One || blend.src == F::SrcAlpha)) return CAIRO_OPERATOR_SOURCE;
    // Images are premultiplied, so both (one, 1 − src alpha) and (src alpha, 1 − src alpha)
    // mean ordinary "over".
    return CAIRO_OPERATOR_OVER;
}

}  // namespace engine
