/*
 * Builds a scene with one layer whose pictures are painted with cairo at start-up, set moving by
 * actions and left to run. The layer's init lays everything out relative to its own size, then
 * registers a touch listener and turns on the keyboard. After that, touches move a marker, and
 * touches and the back key write log lines, so that input can be followed in the log as well as on
 * screen.
 */
#include "engine/runner/DemoScene.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/action/Action.h"
#include "engine/graphics/Texture.h"
#include "engine/base/Log.h"
#include "engine/runner/GameHooks.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// An image of the runner's own, drawn here rather than read from a game's asset pack: a box of
// one colour, with rounded corners unless it is the background, or a disc.
enum class Shape { Plain, Rounded, Disc };
// Paints one shape on a transparent surface of w by h pixels and wraps it as a sprite. `name`
// becomes the node's name and, behind "demo:", the texture's.
RefPtr<Sprite> drawnSprite(const std::string& name, int w, int h, Color4B colour, Shape shape = Shape::Rounded) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    if (shape == Shape::Disc) {
        // The shorter side sets the radius, so the disc fits in the surface: 90 by 90 gives 45.
        cairo_arc(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0, 0, 2 * M_PI);
    } else if (shape == Shape::Plain) {
        cairo_rectangle(cr, 0, 0, w, h);
    } else {
        // A sixth of the shorter side: 220 by 110 gives a radius of about 18.
        const double r = std::min(w, h) / 6.0;
        cairo_new_sub_path(cr);
        // Four quarter circles, clockwise from the top right. Cairo joins each arc to the one
        // before with a straight line, which draws the sides; closing the path adds the top edge.
        cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
        cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
        cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    }
    // Cairo takes components from 0 to 1, hence the division.
    cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0);
    cairo_fill(cr);
    // Only the drawing context is released here; the surface is still needed and goes to the
    // texture.
    cairo_destroy(cr);
    RefPtr<Sprite> sprite = Sprite::createWithTexture(makeRef<Texture>(surface, "demo:" + name, false));
    sprite->setName(name);
    return sprite;
}

class DemoLayer : public Layer {
public:
    // Gives null when init fails; the half-built layer is then released with the local pointer.
    static RefPtr<DemoLayer> create() {
        RefPtr<DemoLayer> l(new DemoLayer());
        return l->init() ? l : nullptr;
    }

    bool init() override {
        if (!Layer::init()) return false;
        setName("DemoLayer");
        const Size s = getContentSize();

        RefPtr<Sprite> bg = drawnSprite("Bg_Sprite", 768, 1024, {250, 225, 235, 255}, Shape::Plain);
        bg->setPosition(s.width / 2, s.height / 2);
        // Stretches each axis separately so that the background fills the layer in any shape: a
        // layer 1536 wide gives a horizontal scale of 2. The test avoids a division by zero.
        if (bg->getContentSize().width > 0)
            bg->setScale(s.width / bg->getContentSize().width, s.height / bg->getContentSize().height);
        addChild(bg, 0);

        RefPtr<Sprite> title = drawnSprite("Title", 520, 140, {200, 80, 150, 255});
        // Starts 200 beyond the layer's height and slides in after 0.3 s.
        title->setPosition(s.width / 2, s.height + 200);
        addChild(title, 2);
        title->runAction(Sequence::create(DelayTime::create(0.3f),
                                          EaseBackOut::create(MoveTo::create(1.0f, {s.width / 2, s.height * 0.82f}))));

        RefPtr<Sprite> character = drawnSprite("Character", 260, 560, {255, 255, 255, 255});
        // Starts left of the layer and moves along x only, as both heights are 0.42 of the
        // layer's.
        character->setPosition(-300, s.height * 0.42f);
        addChild(character, 1);
        character->runAction(EaseBackOut::create(MoveTo::create(1.2f, {s.width * 0.5f, s.height * 0.42f})));

        RefPtr<Sprite> play = drawnSprite("Play", 220, 110, {90, 180, 120, 255});
        play->setPosition(s.width / 2, s.height * 0.14f);
        addChild(play, 3);
        // One pulse a second, ending at the scale of 1 it began with, so repeats join without a
        // jump.
        play->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f))));

        RefPtr<Sprite> star = drawnSprite("Marker", 90, 90, {240, 190, 60, 255}, Shape::Disc);
        star->setPosition(s.width * 0.85f, s.height * 0.14f);
        addChild(star, 4);
        star->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        // A plain pointer for the touch handlers; it relies on the layer keeping the child added
        // above, so the marker must not be removed while touches can arrive.
        marker_ = star.get();

        // The game's font when it named one, else the fallback face.
        RefPtr<Label> label = Label::createWithTTF("Engine demo: tap anywhere", gameManifest().font, 36);
        label->setName("Caption");
        label->setTextColor({120, 40, 110, 255});
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(s.width / 2, s.height * 0.95f);
        addChild(label, 5);
        // The two moves cancel out, so the caption does not drift however long it runs.
        label->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.5f, {0, -16}), MoveBy::create(1.5f, {0, 16}))));

        // A touch moves the marker there and says where it landed, in design points.
        auto touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            const Vec2 p = t->getLocation();
            platformLogf(LogPriority::Info, "demo", "touch began %d at %.1f %.1f", t->getId(), p.x, p.y);
            // The touch's point is used without conversion as a position within the layer, so the
            // two agree only while the layer is neither moved nor scaled.
            marker_->setPosition(p);
            return true;
        };
        // Every finger moves the same marker; with several down, the latest event decides where it
        // is.
        touch->onTouchMoved = [this](Touch* t, Event*) { marker_->setPosition(t->getLocation()); };
        touch->onTouchEnded = [](Touch* t, Event*) {
            const Vec2 p = t->getLocation();
            platformLogf(LogPriority::Info, "demo", "touch ended %d at %.1f %.1f", t->getId(), p.x, p.y);
        };
        // Registered after marker_ is set, which the handlers use without a null check.
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touch, this);
        setKeyboardEnabled(true);
        return true;
    }

    // Other keys are ignored; the back key is only logged and does not end the scene.
    void onKeyReleased(KeyCode key, Event*) override {
        if (key == KeyCode::Back) platformLog(LogPriority::Info, "demo", "back key");
    }

private:
    Node* marker_ = nullptr;
};

}  // namespace

// Each call builds a new scene with its own layer and freshly drawn textures.
RefPtr<Scene> createDemoScene() {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(DemoLayer::create());
    return scene;
}

}  // namespace engine
