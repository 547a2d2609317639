// The sixteen spa tools as data: which page each is picked from, the images it is drawn with
// (its icon on the panel, with the plate or jar beside it, and the sprite in the hand, with the
// emitter it carries), where it goes back to, and what it needs while it is held (offsets of the
// sprite from the finger and of the probe from the sprite, the probe's size, its sound, its
// emitter, its timed completion, where it snaps, where the hint arrow points). The set-up builds
// the panel and the in-hand sprites from it, and the touch handlers look a tool up here instead
// of repeating one branch per tool: adding a tool is a row here and its art.
#pragma once

#include <cstdint>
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
using EmitterMember = engine::ParticleEmitter* SpaView::*;

// A sprite the table puts on a page of the panel or in the layer, kept in a member of the same
// name. Of the children of one parent with one drawing order, the engine draws the one added
// first underneath; `slot` is that order, so that set-up adds every parent's sprites as the
// table lists them, whatever the order of the rows.
struct SpaArt {
    SpriteMember sprite = nullptr;
    const char* name = "";
    const char* image = nullptr;  // none: the row shares the sprite another row draws
    engine::Vec2 at{};            // design point on its page (in-hand sprites wait at Far_Point)
    int z = 0;                    // drawing order
    int slot = 0;
    float scale = 1;  // X factors across, Y factors times ScaleXY up
    std::uint8_t opacity = 255;
    bool flipped = false;
};
// An emitter the table adds, waiting stopped: a child of the tool's in-hand sprite, or of the
// layer, added right after that sprite.
struct SpaEffect {
    EmitterMember emitter = nullptr;
    const char* name = "";
    const char* file = nullptr;
    engine::Vec2 at{};  // in its parent's points, unscaled
    int z = 0;
    bool onLayer = false;
    bool mirrored = false;  // the X factor negated: the shower's water falls the other way
    float rotation = 0;
};
// `.sprite` and `.name` of a member: the node is named after the member that keeps it.
#define SPA_MEMBER(m) .sprite = &SpaView::m, .name = #m
#define SPA_EMITTER(m) .emitter = &SpaView::m, .name = #m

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
struct SpaTool {
    int id = 0;  // the value of Tool_No while the tool is in the hand
    const char* name = "";
    int page = 0;
    Work work = Work::Timed;
    SpaArt icon;                       // hit-tested on its page to pick the tool
    SpaArt beside;                     // a plate, cream or jar on the same page, if any
    SpaArt inHand;                     // follows the finger
    SpaEffect effect;                  // the emitter the tool's sprites carry, if any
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
    // The step a snapping tool completes (EyeMask_Done, NoseMask_Done), and whether it is one of
    // a pair that completes only once both lie on the face (`EyeMask_Count`).
    void (SpaView::*snapDone)() = nullptr;
    bool pair = false;
    // A cucumber slice: the eye place it tries first (0 left, 1 right), and its drawing order once
    // it lies on the eye.
    int firstEye = 0;
    int zOnFace = 0;
};

// The rows of kTools (SpaTools.cpp checks the count and that the ids run 1, 2, ...).
inline constexpr int kToolCount = 16;
// Tools by id - 1.
const SpaTool* spaTools();
// The tool of that id, or null for 0 or an unknown id.
const SpaTool* spaTool(int id);

}  // namespace spa
