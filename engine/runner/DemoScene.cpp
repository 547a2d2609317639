#include "engine/runner/DemoScene.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/runner/GameHooks.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

class DemoLayer : public Layer {
public:
    static RefPtr<DemoLayer> create() {
        RefPtr<DemoLayer> l(new DemoLayer());
        return l->init() ? l : nullptr;
    }

    bool init() override {
        if (!Layer::init()) return false;
        setName("DemoLayer");
        const Size s = getContentSize();

        RefPtr<Sprite> bg = Sprite::create("MS_BG.png");
        bg->setName("Bg_Sprite");
        bg->setPosition(s.width / 2, s.height / 2);
        if (bg->getContentSize().width > 0)
            bg->setScale(s.width / bg->getContentSize().width, s.height / bg->getContentSize().height);
        addChild(bg, 0);

        RefPtr<Sprite> title = Sprite::create("MS_Title.png");
        title->setName("Title");
        title->setPosition(s.width / 2, s.height + 200);
        addChild(title, 2);
        title->runAction(Sequence::create(DelayTime::create(0.3f),
                                          EaseBackOut::create(MoveTo::create(1.0f, {s.width / 2, s.height * 0.82f}))));

        RefPtr<Sprite> character = Sprite::create("MS_character.png");
        character->setName("Character");
        character->setPosition(-300, s.height * 0.42f);
        addChild(character, 1);
        character->runAction(EaseBackOut::create(MoveTo::create(1.2f, {s.width * 0.5f, s.height * 0.42f})));

        RefPtr<Sprite> play = Sprite::create("MS_Play_Button.png");
        play->setName("Play");
        play->setPosition(s.width / 2, s.height * 0.14f);
        addChild(play, 3);
        play->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f))));

        RefPtr<Sprite> star = Sprite::create("MS_star.png");
        star->setName("Marker");
        star->setPosition(s.width * 0.85f, s.height * 0.14f);
        addChild(star, 4);
        star->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        marker_ = star.get();

        // The game's font when it named one, else the fallback face.
        RefPtr<Label> label = Label::createWithTTF("Engine demo: tap anywhere", gameManifest().font, 36);
        label->setName("Caption");
        label->setTextColor({120, 40, 110, 255});
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(s.width / 2, s.height * 0.95f);
        addChild(label, 5);
        label->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.5f, {0, -16}), MoveBy::create(1.5f, {0, 16}))));

        // A touch moves the marker there and says where it landed, in design points.
        auto touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            const Vec2 p = t->getLocation();
            platformLogf(LogPriority::Info, "demo", "touch began %d at %.1f %.1f", t->getId(), p.x, p.y);
            marker_->setPosition(p);
            return true;
        };
        touch->onTouchMoved = [this](Touch* t, Event*) { marker_->setPosition(t->getLocation()); };
        touch->onTouchEnded = [](Touch* t, Event*) {
            const Vec2 p = t->getLocation();
            platformLogf(LogPriority::Info, "demo", "touch ended %d at %.1f %.1f", t->getId(), p.x, p.y);
        };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touch, this);
        setKeyboardEnabled(true);
        return true;
    }

    void onKeyReleased(KeyCode key, Event*) override {
        if (key == KeyCode::Back) platformLog(LogPriority::Info, "demo", "back key");
    }

private:
    Node* marker_ = nullptr;
};

}  // namespace

RefPtr<Scene> createDemoScene() {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(DemoLayer::create());
    return scene;
}

}  // namespace engine
