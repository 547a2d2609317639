#include "game/PlayGuide.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/ScrollList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/dressup/DressUpView.h"
#include "game/makeup/MackUpView.h"
#include "game/overlay/setting_panel.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Main_Screen.h"
#include "game/spa/SpaTools.h"
#include "game/spa/SpaView.h"

using namespace engine;

namespace {

// Seconds a finger takes between two points of a path, and rests on a point that needs it.
constexpr double kLeg = 0.12;
constexpr double kRest = 0.15;

// The centre of a node's box, as a point of the screen.
Vec2 screenCentre(const Node* n) {
    const Rect b = n->getBoundingBox();
    const Vec2 c{b.getMidX(), b.getMidY()};
    return n->getParent() ? n->getParent()->convertToWorldSpace(c) : c;
}

GuideGesture tapOn(const Node* n) { return {{screenCentre(n), 0}}; }

// A gesture being built: down at the first point, then to each next one in `leg` seconds.
class Path {
public:
    explicit Path(Vec2 start) { g_.push_back({start, 0}); }
    Path& to(Vec2 p, double leg = kLeg) {
        g_.push_back({p, g_.back().t + leg});
        return *this;
    }
    // Stays where it is for `seconds`.
    Path& rest(double seconds = kRest) { return to(g_.back().at, seconds); }
    GuideGesture done() const { return g_.size() == 1 ? GuideGesture{g_[0], {g_[0].at, 0.05}} : g_; }

private:
    GuideGesture g_;
};

// The layer of the running scene, when no fade runs and input is on: the screen a player is
// looking at and can touch.
template <class View>
View* running() {
    Director& d = Director::instance();
    Scene* s = d.getRunningScene();
    if (!s || d.isInTransition() || s->getChildren().empty() || !EventDispatcher::instance().isEnabled()) return nullptr;
    return dynamic_cast<View*>(s->getChildren()[0].get());
}

// A finished level is left as a player goes on to the next: the overlay's fan opened, then its
// menu button (nothing while the fan still moves or its buttons are off).
GuideGesture leaveLevel(const Node* view) {
    const setting_panel* panel = nullptr;
    for (const RefPtr<Node>& c : view->getChildren())
        if ((panel = dynamic_cast<const setting_panel*>(c.get()))) break;
    if (!panel) return {};
    if (!panel->isSettingOpen) return panel->Setting_Group->isEnabled() ? tapOn(panel->Setting_Btn) : GuideGesture{};
    if (panel->Menu_Group->getNumberOfRunningActions() > 0 || !panel->Menu_Group->isEnabled()) return {};
    return tapOn(panel->Menu_Btn);
}

// ---- Spa

// What the guide has done in this visit of the spa, for the steps whose end leaves no trace
// on the face (a finished cucumber step looks like one never started).
struct SpaVisit {
    WeakRef<SpaView> view;
    bool chainDone[2] = {};
    bool slices = false, masks = false, nose = false, steam = false, spray = false;
};
SpaVisit g_spa;

// Where the finger goes for the tool's probe (or, for a tool without one, its sprite) to be at
// `target`, a point of the layer, while it is dragged.
Vec2 fingerFor(const spa::SpaTool& tool, Vec2 target) {
    Vec2 offset = spa::windowOffset(tool.dragAt);
    if (tool.dragTip) offset += spa::windowOffset(*tool.dragTip);
    return target - offset;
}

class SpaGuide {
public:
    explicit SpaGuide(SpaView* v) : v_(v) {}

    GuideGesture next() {
        // A held state whose lift was lost while input was off (after the shower or steam
        // step): a touch on the face ends it.
        if (v_->isToolPicked) return {{world(DesignScale::point(414, 560)), 0}};
        const int page = firstPageWithWork();
        // Everything done: on to another level.
        if (page < 0) return leaveLevel(v_);
        // A page still sliding in (its arrow's press runs as long): wait for it.
        if (v_->Next_Arrow->getNumberOfRunningActions() || v_->Pre_Arrow->getNumberOfRunningActions()) return {};
        if (page != v_->Layer_No) return tapOn(page > v_->Layer_No ? v_->Next_Arrow : v_->Pre_Arrow);
        return stepOn(page);
    }

private:
    Vec2 world(Vec2 layerPoint) const { return v_->convertToWorldSpace(layerPoint); }
    const spa::SpaTool& tool(int id) const { return *spa::spaTool(id); }
    Sprite* icon(int id) const { return v_->*tool(id).icon.sprite; }
    bool available(int id) const {
        const Sprite* i = icon(id);
        return i->isVisible() && i->getOpacity() == 255;
    }
    bool anyDropVisible() const {
        for (const Sprite* d : v_->Water_Drop)
            if (d->isVisible()) return true;
        return false;
    }
    int pimplesAt(std::uint8_t opacity) const {
        int n = 0;
        for (const Sprite* p : v_->Pimple) n += p->getOpacity() == opacity;
        return n;
    }
    int hairsLeft() const {
        int n = 0;
        for (int i = 0; i < 6; ++i) n += (v_->EyeBroL[i]->getOpacity() == 255) + (v_->EyeBroR[i]->getOpacity() == 255);
        return n;
    }

    // The chained page (0 or 1) with its rubbing tool, shower and towel.
    struct Chain {
        int rub, shower, towel;
    };
    static Chain chainOf(int page) { return page == 0 ? Chain{1, 3, 2} : Chain{4, 5, 6}; }

    bool pageHasWork(int page) const {
        switch (page) {
            case 0:
            case 1: {
                const Chain c = chainOf(page);
                if (v_->Layer_No == page && (available(c.towel) || available(c.shower))) return true;
                return !g_spa.chainDone[page];
            }
            case 2: return !g_spa.slices || pimplesAt(255) > 0 || pimplesAt(250) > 0;
            case 3: return !g_spa.masks || hairsLeft() > 0 || !g_spa.nose;
            case 4: return !g_spa.steam || !g_spa.spray;
        }
        return false;
    }
    int firstPageWithWork() const {
        // The page in view first, so that a step under way is finished before its page goes.
        if (pageHasWork(v_->Layer_No)) return v_->Layer_No;
        for (int p = 0; p < 5; ++p)
            if (pageHasWork(p)) return p;
        return -1;
    }

    GuideGesture stepOn(int page) {
        switch (page) {
            case 0:
            case 1: return chainStep(page);
            case 2: return pageTwo();
            case 3: return pageThree();
            default: return pageFour();
        }
    }

    // Soap (or pink mask) rubbed over every coverage dot, the shower held on the mask until it is
    // washed off, the towel over the drops.
    GuideGesture chainStep(int page) {
        const Chain c = chainOf(page);
        if (anyDropVisible() && available(c.towel)) {
            g_spa.chainDone[page] = true;
            return over(c.towel, dropTargets(), 0.0);
        }
        if (available(c.shower) && v_->Face_Mask->isVisible()) {
            // The mask fades by 2 a frame under the probe: about two seconds.
            const Vec2 onMask = fingerFor(tool(c.shower), v_->Face_Mask->getPosition());
            return Path(screenCentre(icon(c.shower))).to(world(onMask), 0.3).rest(2.6).done();
        }
        if (available(c.rub)) {
            std::vector<Vec2> dots;
            for (int i = 0; i < 70; ++i)
                if (v_->Face_Mask->getOpacity() != 254 || v_->Hidden_Dot[i]->getOpacity() > 249)
                    dots.push_back(v_->Hidden_Dot[i]->getPosition());
            return over(c.rub, dots, 0.0, 0.03);
        }
        // Nothing to pick now (a tool flying back): the chain is as far as it goes.
        g_spa.chainDone[page] = true;
        return tapOn(v_->Bg_Sprite);
    }

    std::vector<Vec2> dropTargets() const {
        std::vector<Vec2> out;
        // The drops run down 30 points from their start and back: the middle of their run.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 10; ++i)
                if (v_->Water_Drop[i]->isVisible()) out.push_back(v_->Drop_Pos[i] + Vec2{0, -15 * DesignScale::yFactor()});
        return out;
    }

    // The tool picked from its icon, then its probe over each target in turn, resting `rest`
    // seconds on each.
    GuideGesture over(int id, const std::vector<Vec2>& targets, double rest, double leg = kLeg) {
        Path p(screenCentre(icon(id)));
        bool first = true;
        for (Vec2 t : targets) {
            p.to(world(fingerFor(tool(id), t)), first ? 0.3 : leg);
            if (rest > 0) p.rest(rest);
            first = false;
        }
        return p.rest(0.05).done();
    }

    // A tool that snaps (a slice, an eye mask, the strip) carried from its icon to `place`.
    GuideGesture carry(int id, Vec2 place) {
        return Path(screenCentre(icon(id))).to(world(fingerFor(tool(id), place)), 0.4).rest(0.1).done();
    }

    GuideGesture pageTwo() {
        if (!g_spa.slices) {
            for (int id : {7, 8}) {
                if (!available(id)) continue;
                for (int k = 0; k < 2; ++k)
                    if (v_->Kakumber_Pos[k] != Far_Point) {
                        if (v_->Kakumber_Count >= 1) g_spa.slices = true;
                        return carry(id, v_->Kakumber_Pos[k]);
                    }
            }
            if (v_->Kakumber_Count >= 2) g_spa.slices = true;
        }
        if (pimplesAt(255) > 0 && available(9)) return over(9, pimples(255), kRest);
        if (pimplesAt(250) > 0 && available(10)) return over(10, pimples(250), kRest);
        g_spa.slices = true;
        return tapOn(v_->Bg_Sprite);
    }
    std::vector<Vec2> pimples(std::uint8_t opacity) const {
        std::vector<Vec2> out;
        for (const Sprite* p : v_->Pimple)
            if (p->getOpacity() == opacity) out.push_back(p->getPosition());
        return out;
    }

    GuideGesture pageThree() {
        if (!g_spa.masks) {
            for (int id : {11, 12}) {
                if (!available(id)) continue;
                if (v_->EyeMask_Count >= 1) g_spa.masks = true;
                return carry(id, DesignScale::point(tool(id).snapTo->x, tool(id).snapTo->y));
            }
            if (v_->EyeMask_Count >= 2) g_spa.masks = true;
        }
        if (hairsLeft() > 0 && available(13)) {
            std::vector<Vec2> hairs;
            for (int i = 0; i < 6; ++i) {
                if (v_->EyeBroL[i]->getOpacity() == 255) hairs.push_back(v_->EyeBroL_Pos[i]);
                if (v_->EyeBroR[i]->getOpacity() == 255) hairs.push_back(v_->EyeBroR_Pos[i]);
            }
            // The clipper stays shut 0.1 s after each hair.
            return over(13, hairs, kRest);
        }
        if (!g_spa.nose && available(14)) {
            g_spa.nose = true;
            return carry(14, DesignScale::point(tool(14).snapTo->x, tool(14).snapTo->y));
        }
        g_spa.masks = g_spa.nose = true;
        return tapOn(v_->Bg_Sprite);
    }

    // The steamer, then the spray, held on the face past their five seconds.
    GuideGesture pageFour() {
        for (int id : {15, 16}) {
            bool& done = id == 15 ? g_spa.steam : g_spa.spray;
            if (done) continue;
            done = true;
            if (!available(id)) continue;
            return Path(screenCentre(icon(id))).to(world(DesignScale::point(400, 560)), 0.3).rest(5.4).done();
        }
        return tapOn(v_->Bg_Sprite);
    }

    SpaView* v_;
};

// ---- Makeup and dress-up

// A thumbnail of list `c` that lies in view inside its list, chosen by `pick`.
template <class View>
const Node* thumbInView(View* v, int c, std::uint32_t pick) {
    const ScrollList* list = v->Thumb_Scroll[c];
    if (!list || !list->isVisible()) return nullptr;
    const Rect box = list->getBoundingBox();
    const Vec2 a = list->getParent()->convertToWorldSpace(box.origin);
    const Vec2 b = list->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    const Rect inView{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    std::vector<const Node*> seen;
    for (const PushButton* b : v->Thumb_Btn[c]) {
        if (!b) continue;
        const Vec2 at = screenCentre(b);
        if (inView.containsPoint(at)) seen.push_back(b);
    }
    return seen.empty() ? nullptr : seen[pick % seen.size()];
}

// The category to play next: the selected one while it is still unused (a player finishes what
// they chose), else the first unused one from a place chosen by `pick`, one whose tool is in view
// (`inView`) first.
template <class View, int N, class InView>
int nextCategory(const View* v, std::uint32_t pick, InView inView) {
    if (v->Tool_No >= 0 && v->Tool_No < N && v->Tool_Used[v->Tool_No] == 0) return v->Tool_No;
    int first = -1;
    for (int k = 0; k < N; ++k) {
        const int c = int((pick + unsigned(k)) % N);
        if (v->Tool_Used[c] != 0) continue;
        if (inView(c)) return c;
        if (first < 0) first = c;
    }
    return first;
}

template <class View, int N>
bool allUsed(const View* v) {
    for (int c = 0; c < N; ++c)
        if (v->Tool_Used[c] == 0) return false;
    return true;
}

GuideGesture makeupStep(MackUpView* v, std::uint32_t pick) {
    if (allUsed<MackUpView, 10>(v)) return leaveLevel(v);
    auto pageOf = [v](int c) {
        int page = 0;
        while (page < 5 && v->Panal_Tool[c]->getParent() != v->Tool_Layer[page]) ++page;
        return page;
    };
    const int c = nextCategory<MackUpView, 10>(v, pick >> 8, [&](int k) { return pageOf(k) == v->Layer_No; });
    if (c == v->Tool_No)
        if (const Node* t = thumbInView(v, c, pick)) return tapOn(t);
    const int page = pageOf(c);
    if (page != v->Layer_No && page < 5) return tapOn(page > v->Layer_No ? v->Next_Arrow : v->Pre_Arrow);
    return tapOn(v->Panal_Tool[c]);
}

GuideGesture dressUpStep(DressUpView* v, std::uint32_t pick) {
    if (allUsed<DressUpView, 4>(v)) return leaveLevel(v);
    const int c = nextCategory<DressUpView, 4>(v, pick >> 8, [](int) { return true; });
    if (c == v->Tool_No)
        if (const Node* t = thumbInView(v, c, pick)) return tapOn(t);
    return tapOn(v->Panal_Tool[c]);
}

// Level selection: a level chosen by `pick` once a visit, the arrows turned towards it, then its
// card.
struct LevelVisit {
    WeakRef<Level_Screen> view;
    int level = 1;
};
LevelVisit g_level;

GuideGesture levelStep(Level_Screen* v, std::uint32_t pick) {
    if (g_level.view.get() != v) g_level = {v, 1 + int(pick % kLevelCount)};
    if (isWhichLevel < g_level.level) return tapOn(v->Next_Btn);
    if (isWhichLevel > g_level.level) return tapOn(v->Pre_Btn);
    return tapOn(v->Level_Card[g_level.level]);
}

}  // namespace

GuideGesture Play_Guide(std::uint32_t pick) {
    if (auto* v = running<SpaView>()) {
        if (g_spa.view.get() != v) {
            g_spa = SpaVisit{};
            g_spa.view = v;
        }
        return SpaGuide(v).next();
    }
    if (auto* v = running<MackUpView>()) return makeupStep(v, pick);
    if (auto* v = running<DressUpView>()) return dressUpStep(v, pick);
    if (auto* v = running<Level_Screen>()) return levelStep(v, pick);
    if (auto* v = running<Main_Screen>()) return tapOn(v->Play_Btn);
    return {};
}
