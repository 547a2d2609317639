// The sixteen spa tools as data: which page and icon each is picked from, which sprite is in
// the hand, where it goes back to, and what it needs while it is held (offsets of the sprite
// from the finger and of the probe from the sprite, the probe's size, its sound, its emitter,
// its timed completion, where it snaps, where the hint arrow points). The touch handlers look
// a tool up here instead of repeating one branch per tool.
#pragma once

#include <optional>

#include "engine/base/Geometry.h"
#include "game/spa/SpaView.h"

namespace spa {

// One axis of an offset: how many design units, and by which factor they are turned into
// window points (the X factor, the Y factor, or none: raw).
enum class Factor { X, Y, Raw };
struct Offset {
    float x = 0, y = 0;
    Factor fx = Factor::X, fy = Factor::Y;
};
// The offset in window points.
engine::Vec2 windowOffset(const Offset& o);

using SpriteMember = engine::Sprite* SpaView::*;

// What a tool does on the face while it is dragged; the touch handlers branch on this, not on
// the tool's id.
enum class Work {
    Rub,     // soap, pink-mask brush: erase the face snapshot along the path, rub the coverage dots
    Towel,   // wipe the water drops
    Shower,  // wash the mask off, every frame while held
    Slice,   // cucumber slice: snap onto a free eye
    Snap,    // eye mask, nose strip: snap onto its own place
    Pop,     // pimple remover
    Wipe,    // cotton stick, on popped pimples
    Pluck,   // eyebrow clipper
    Timed,   // steamer, spray: complete after being held long enough
};
using EmitterMember = engine::ParticleEmitter* SpaView::*;

struct SpaTool {
    int id = 0;  // the value of Tool_No while the tool is in the hand
    const char* name = "";
    int page = 0;
    Work work = Work::Timed;
    SpriteMember icon = nullptr;       // hit-tested on its page to pick the tool
    SpriteMember inHand = nullptr;     // follows the finger
    SpriteMember returnsTo = nullptr;  // the icon whose place the tool flies back to
    bool shutsEyes = false;            // the bride closes her eyes while it is held
    // The icon while the tool is held: 0 hidden by opacity, 250 in view but not pickable; the
    // soap's icon is made invisible instead (iconHidden).
    std::uint8_t iconWhileHeld = 0;
    bool iconHidden = false;
    // Where the in-hand sprite goes from the touch point, at pick-up and while dragging; where
    // the probe goes from the sprite (none: the probe does not move with this tool).
    Offset pickUpAt;
    std::optional<Offset> pickUpTip;
    Offset dragAt;
    std::optional<Offset> dragTip;
    // The probe's uniform scale in X factors set at pick-up (none: it keeps 1.8 from the reset).
    std::optional<float> tipScale;
    // A sound that loops while the tool is held, started at pick-up.
    const char* heldSound = nullptr;
    // The rubbing sound and the pause before it may start again.
    const char* rubSound = nullptr;
    float rubPause = 0;
    // The emitter restarted at pick-up and stopped at release.
    EmitterMember emitter = nullptr;
    // A completion that comes by time from pick-up (the steamer, the spray), or once the pair or
    // the strip lies on the face; the name it is scheduled under.
    std::optional<float> doneAfter;
    const char* timer = nullptr;
    // The rubbing tools: the image of the mask they rub on, and where each stamp of the eraser
    // lands from the finger's path.
    const char* maskImage = nullptr;
    Offset brushAt;
    // Where a tool that snaps onto the face lands (eye masks, the nose strip), the hint arrow's
    // spot at pick-up, and the delay of the completion once the pair or the strip lies there.
    std::optional<engine::Vec2> snapTo;
    std::optional<engine::Vec2> hintAt;
    std::optional<float> snapDoneAfter;
};

inline constexpr int kToolCount = 16;
// Tools by id - 1.
const SpaTool* spaTools();
// The tool of that id, or null for 0 or an unknown id.
const SpaTool* spaTool(int id);

}  // namespace spa
