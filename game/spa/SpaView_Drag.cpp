// The finger moves with a tool in hand: the tool follows it at its offsets from the tool table
// and works on the face under the probe Tool_Tip: rubbing a mask on, wiping drops, snapping a
// slice, mask or strip into place, popping and wiping pimples, plucking hairs. The shower works
// every frame (Shawer_Check), the steamer and spray by time.
#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/RenderTarget.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/Sounds.h"
#include "game/spa/SpaTools.h"
#include "game/spa/SpaView.h"

using namespace engine;
using spa::SpaTool;
using spa::Work;

namespace {
bool under(const Sprite* probe, const Node* node) { return probe->getBoundingBox().intersectsRect(node->getBoundingBox()); }
}  // namespace

void SpaView::onTouchMoved(Touch* touch, Event*) {
    if (!holdsTheTool(touch)) return;
    storeTouch(touch);
    if (!isToolPicked) return;
    const SpaTool* tool = spa::spaTool(Tool_No);
    if (!tool) return;

    if (tool->work == Work::Rub) rubSound(*tool);
    Sprite* inHand = this->*tool->inHand.sprite;
    inHand->setPosition(Touch_Pos + spa::windowOffset(tool->dragAt));
    if (tool->dragTip) Tool_Tip->setPosition(inHand->getPosition() + spa::windowOffset(*tool->dragTip));

    switch (tool->work) {
        case Work::Rub:
            stroke(touch, spa::windowOffset(tool->brushAt));
            coverage(*tool);
            break;
        case Work::Towel:
            rubSound(*tool);
            Towel_Check();
            break;
        case Work::Slice: sliceSnap(*tool); break;
        case Work::Snap: placeSnap(*tool); break;
        case Work::Pop: popPimples(); break;
        case Work::Wipe: wipePimples(); break;
        case Work::Pluck: pluckHairs(); break;
        case Work::Shower:  // Shawer_Check runs every frame
        case Work::Timed: break;
    }
}

// One rubbing sound at a time: the next may start only after the pause.
void SpaView::rubSound(const SpaTool& tool) {
    if (isSoundPlaying || !tool.rubSound) return;
    isSoundPlaying = true;
    Sound_Id = sounds::playEffect(tool.rubSound);
    scheduleOnce("Sound_Allow", [this](float) { Sound_Allow(); }, tool.rubPause);
}

void SpaView::Sound_Allow() { isSoundPlaying = false; }

namespace {

// The part [from, to] of the segment p(t) = s + (e - s) t, t in [0, 1], that lies in `box`;
// false when none does.
bool clipSegment(Vec2 s, Vec2 e, const Rect& box, double& from, double& to) {
    from = 0;
    to = 1;
    const double dx = double(e.x) - s.x, dy = double(e.y) - s.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(s.x) - box.getMinX(), double(box.getMaxX()) - s.x, double(s.y) - box.getMinY(),
                         double(box.getMaxY()) - s.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) from = std::max(from, t);
        else to = std::min(to, t);
    }
    return from <= to;
}

}  // namespace

// Stamps the eraser into the face snapshot at every unit of the finger's path since the last
// move, so the mask under the snapshot shows along the stroke. A move of one unit or less
// stamps nothing. Only the stamps that can reach the snapshot are drawn: the path is first cut
// to where a stamp still overlaps the snapshot, so a move of any length (a far point from a
// script) costs at most about the snapshot's diagonal in stamps. Each stamp comes from the
// brush scaled once, and changes the snapshot (and its copy at the window's scale) only under it.
void SpaView::stroke(Touch* touch, Vec2 brushOffset) {
    if (!Face_Snapshot) return;
    const Vec2 a = convertToNodeSpace(touch->getLocation());
    const Vec2 b = convertToNodeSpace(touch->getPreviousLocation());
    const float d = a.distance(b);
    Face_Snapshot->begin();
    if (d > 1 && std::isfinite(d)) {
        // Where the brush's centre may lie for its box to overlap the snapshot (its image spans
        // the layer's points 0..width, 0..height), with a point to spare.
        const Rect box = Rub_Brush->getBoundingBox();
        const Vec2 at = Rub_Brush->getPosition();
        const float w = float(Face_Snapshot->getPixelWidth()), h = float(Face_Snapshot->getPixelHeight());
        const Rect reach(at.x - box.getMaxX() - 1, at.y - box.getMaxY() - 1, w + box.size.width + 2,
                         h + box.size.height + 2);
        double from = 0, to = 1;
        if (clipSegment(a + brushOffset, b + brushOffset, reach, from, to)) {
            // The same stamps as along the whole path, i = 0, 1, 2, ... while i < d: only those
            // with i / d inside the cut part.
            const double first = std::max(0.0, std::ceil(from * d)), last = std::floor(to * d);
            for (double i = first; i <= last && i < d; ++i) {
                const float t = float(i) / d;
                Rub_Brush->setPosition(a + (b - a) * t + brushOffset);
                Face_Snapshot->stamp(Rub_Brush);
            }
        }
    }
    Face_Snapshot->end();
}

// Each coverage dot under the probe counts once; all 70 finish the mask.
void SpaView::coverage(const SpaTool& tool) {
    for (Sprite* dot : Hidden_Dot) {
        if (under(Tool_Tip, dot) && dot->getOpacity() > 249) {
            dot->setOpacity(150);
            ++Rub_Count;
        }
    }
    // 254 marks a finished mask: it completes once.
    if (Rub_Count > 69 && Face_Mask->getOpacity() == 255) maskStep(tool);
}

void SpaView::Towel_Check() {
    for (Sprite* drop : Water_Drop) {
        if (under(Tool_Tip, drop) && drop->isVisible()) {
            ++Drop_Count;
            drop->setVisible(false);
        }
    }
    if (Drop_Count > 9) towelStep();
}

// Every frame while a shower is held: the mask under the probe fades by 2 until it is gone.
void SpaView::Shawer_Check() {
    if (!Face_Mask->isVisible() || !under(Tool_Tip, Face_Mask)) return;
    if (Face_Mask->getOpacity() <= 10)
        showerStep();
    else
        Face_Mask->setOpacity(std::uint8_t(Face_Mask->getOpacity() - 2));
}

// A slice snaps onto the first free eye inside its box, its own eye first; the place is then
// taken (Far_Point). The second slice on the eyes completes the step 3.0 s later.
void SpaView::sliceSnap(const SpaTool& tool) {
    Sprite* slice = this->*tool.inHand.sprite;
    const int first = tool.firstEye;
    for (int k = 0; k < 2; ++k) {
        const int p = (first + k) % 2;
        if (!slice->getBoundingBox().containsPoint(Kakumber_Pos[p])) continue;
        slice->setPosition(Kakumber_Pos[p]);
        slice->setLocalZOrder(tool.zOnFace);
        burst(slice->getPosition());
        isToolPicked = false;
        Held_Touch = nullptr;
        Kakumber_Pos[p] = Far_Point;
        if (++Kakumber_Count > 1) scheduleOnce("Kakumber_Done", [this](float) { Kakumber_Done(); }, 3.0f);
        return;
    }
}

// An eye mask or the nose strip snaps onto its own place; the pair of masks, or the strip,
// completes its step after the tool's delay.
void SpaView::placeSnap(const SpaTool& tool) {
    Sprite* item = this->*tool.inHand.sprite;
    const Vec2 target = DesignScale::point(tool.snapTo->x, tool.snapTo->y);
    if (!item->getBoundingBox().containsPoint(target)) return;
    Hide_Hint();
    isToolPicked = false;
    Held_Touch = nullptr;
    item->setPosition(target);
    burst(target);
    // The masks come in pairs: the second on the face completes them; the strip completes alone.
    if (tool.pair && ++EyeMask_Count < 2) return;
    scheduleOnce(tool.timer, [this, done = tool.snapDone](float) { (this->*done)(); }, *tool.snapDoneAfter);
}

// The remover pops every unpopped pimple under it. The pop that leaves none unpopped is praised,
// once: counting pops would also praise pops that come after some wiping.
void SpaView::popPimples() {
    bool popped = false;
    for (Sprite* pimple : Pimple) {
        if (!under(Tool_Tip, pimple) || pimple->getOpacity() != 255) continue;
        ++Pimple_Count;
        Pimple_Particle->setPosition(pimple->getPosition());
        Pimple_Particle->resetSystem();
        pimple->setOpacity(250);
        pimple->setTexture("Character_pimpalBlast.png");
        Hide_Hint();
        sounds::playEffect("pimple remove.mp3");
        popped = true;
    }
    if (!popped) return;
    for (const Sprite* pimple : Pimple)
        if (pimple->getOpacity() == 255) return;
    burst(Face_Mask->getPosition());
    appriciation();
}

// The stick wipes popped pimples away; the twelfth pimple action is praised.
void SpaView::wipePimples() {
    for (Sprite* pimple : Pimple) {
        if (!under(Tool_Tip, pimple) || pimple->getOpacity() != 250) continue;
        ++Pimple_Count;
        Pimple_Particle->setPosition(pimple->getPosition());
        Pimple_Particle->resetSystem();
        pimple->setOpacity(0);
        Hide_Hint();
        sounds::playEffect("pimple remove.mp3");
        if (Pimple_Count == 12) {
            burst(Face_Mask->getPosition());
            appriciation();
        }
    }
}

// The clipper plucks every stray hair under it at once, then stays shut 0.1 s. A plucked hair
// jumps and spins away below the window.
void SpaView::pluckHairs() {
    if (isClipperBusy) return;
    for (int i = 0; i < 6; ++i) {
        for (Sprite* hair : {EyeBroL[i], EyeBroR[i]}) {
            if (!under(Tool_Tip, hair) || hair->getOpacity() != 255) continue;
            isClipperBusy = true;
            Use_Clipper->setTexture("Use_EyeClipper2_2.png");
            scheduleOnce("Eyeliper_Texture", [this](float) { Eyeliper_Texture(); }, 0.1f);
            ++EyeBro_Count;
            hair->setOpacity(250);
            const float x = (hair == EyeBroL[i] ? EyeBroL_Pos[i] : EyeBroR_Pos[i]).x;
            hair->runAction(Sequence::create(JumpBy::create(0.5f, {0, 0}, 10, 1),
                                             Spawn::create(RotateBy::create(1.0f, 720), MoveTo::create(1.0f, {x, -200}))));
            sounds::playEffect("eyebrow hair pick.mp3");
        }
    }
    if (EyeBro_Count > 11) {
        appriciation();
        // No more hairs: the clipper stays shut until it is put down.
        isClipperBusy = true;
        unschedule("Eyeliper_Texture");
        burst(DesignScale::point(389, 607));
    }
}

void SpaView::Eyeliper_Texture() {
    isClipperBusy = false;
    Use_Clipper->setTexture("Use_EyeClipper2_1.png");
}
