// Makeup set-up: the scene and its nodes in their drawing order, the starting state, and the four
// operations of the overlay's share flow.
#include <string>

#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneSkeleton.h"
#include "game/app/Sounds.h"
#include "game/makeup/MackUpCategories.h"
#include "game/makeup/MackUpView.h"
#include "game/overlay/ActivityOverlay.h"
#include "game/overlay/Hand_Indication.h"
#include "game/overlay/setting_panel.h"
#include "game/pages/PageArrows.h"
#include "game/pages/PageStrip.h"

using namespace engine;
using namespace makeup;

RefPtr<Scene> MackUpView::createScene() { return skeleton::createSceneWith(RefPtr<MackUpView>(new MackUpView())); }

RefPtr<MackUpView> MackUpView::create() { return skeleton::createLayerWith(RefPtr<MackUpView>(new MackUpView())); }

// The build steps must come before the last calls: `showList` needs the lists, and
// `Selected_Layar_Manage` goes through all ten tools, whose pointers are null until
// `buildToolPanel` has run.
bool MackUpView::init() {
    if (!Layer::init()) return false;
    setName("MackUpView");

    // The overlay's buttons go in a column at the left.
    MackUpSetting = addOverlayPanel(this, 1, callsOf(this));
    // The category table's bursts name layers 0 and 1, hence two effect layers. A failure ends
    // set-up before any sprite is made.
    if (!MackUpSetting || !addEffectLayers(this, MV_Indication, 2, "MV_Indication")) return false;

    Bg_Sprite = nodes::addMemberSprite(this, "Bg_Sprite", "MV_bg.png", DesignScale::point(384, 512));
    buildCharacter();
    buildToolPanel();
    buildLists();

    thumbs::showList(Thumb_Scroll[Tool_No], true);
    // Gives the tools of the starting page opacity 255 and the others 250, so with `Layer_No` at 0
    // only tools 0 and 7 can be chosen at first.
    Selected_Layar_Manage();
    skeleton::finishSetUp(this);
    return true;
}

void MackUpView::buildCharacter() {
    RefPtr<Layer> layer = Layer::create();
    layer->setName("Char_Layer");
    Char_Layer = addChild(layer);
    for (const StackImage& s : kCharacterStack) {
        // Fixed rows carry their file; the others build it from their category's pattern and
        // global. Unlike the dress-up stack, no offset is added: `EyeLash` at 2 gives
        // "MV_Eyelash_Use_2.png".
        const std::string image =
            s.image ? std::string(s.image)
                    : thumbs::itemImage(kCategoryTable[s.category].itemPattern, *kCategoryTable[s.category].global);
        this->*s.member = nodes::addMemberSprite(Char_Layer, s.memberName, image, DesignScale::point(s.at.x, s.at.y));
    }
}

void MackUpView::buildToolPanel() {
    Penal_Bg = nodes::addMemberSprite(this, "Penal_Bg", "MV_penal.png", DesignScale::point(384, 116));

    Next_Arrow = nodes::addMemberSprite(this, "Next_Arrow", "Makeup_next2.png", DesignScale::point(712, 100), 3);
    // Anchored at the middle of its left edge, the arrow extends to the right from its point; the
    // previous arrow is anchored at its right edge and extends to the left.
    Next_Arrow->setAnchorPoint({0, 0.5f});
    Pre_Arrow = nodes::addMemberSprite(this, "Pre_Arrow", "Makeup_pre2.png", DesignScale::point(56, 100), 3);
    Pre_Arrow->setAnchorPoint({1, 0.5f});
    pages::showArrowsFor(pages::toolPageStrip(), Pre_Arrow, Next_Arrow, Layer_No);

    const pages::PageStrip strip = pages::toolPageStrip();
    for (int p = 0; p < kPages; ++p) {
        RefPtr<Layer> page = Layer::create();
        page->setName("Tool_Layer[" + std::to_string(p) + "]");
        Tool_Layer[p] = addChild(page, 2);
        // Every page first waits off to the right, then the page `Layer_No` is moved into view
        // below. Later turns slide the pages from these positions.
        Tool_Layer[p]->setPosition(strip.waitingRight);
    }
    Tool_Layer[Layer_No]->setPosition(strip.inView);

    // Page by page, the left tool of each pair first: 0, 7, 1, 2, 3, 4, 5, 6, 8, 9.
    for (int p = 0; p < kPages; ++p)
        for (int c = 0; c < kCategories; ++c) {
            const Category& cat = kCategoryTable[c];
            // Each category matches one page, so every `Panal_Tool` entry gets filled. A page
            // number outside 0 to 4 would leave a null entry, which `Selected_Layar_Manage` would
            // then dereference. The tool becomes a child of its page and so moves along when the
            // page slides.
            if (cat.page != p) continue;
            Panal_Tool[c] = nodes::addMemberSprite(Tool_Layer[p], "Panal_Tool[" + std::to_string(c) + "]", toolImage(c),
                                                   DesignScale::point(cat.toolAt.x, cat.toolAt.y));
        }
    // Waits until the loops are done, because the selected tool exists only then.
    thumbs::startJump(Panal_Tool[Tool_No]);
}

void MackUpView::buildLists() {
    Side_Panel = nodes::addMemberSprite(this, "Side_Panel", "MV_Side_panel.png", DesignScale::point(685, 630));
    // The shared builder receives this layer and the category table, so a row's position decides
    // which list belongs to it.
    thumbs::buildCategoryLists(this, kListStyle, kCategoryTable, kCategories);
}

void MackUpView::Hide_Tool() {
    Penal_Bg->setVisible(false);
    Next_Arrow->setVisible(false);
    Pre_Arrow->setVisible(false);
    for (Layer* page : Tool_Layer) page->setVisible(false);
    Side_Panel->setVisible(false);
    // All ten lists are hidden, whichever is selected, leaving the bride and background for the
    // capture.
    for (ScrollList* list : Thumb_Scroll) list->setVisible(false);
}

void MackUpView::Show_Tool() {
    Penal_Bg->setVisible(true);
    Next_Arrow->setVisible(true);
    Pre_Arrow->setVisible(true);
    for (Layer* page : Tool_Layer) page->setVisible(true);
    Side_Panel->setVisible(true);
    // Brings back the selected list alone; the other nine stay hidden until their category is
    // chosen.
    Thumb_Scroll[Tool_No]->setVisible(true);
}

void MackUpView::Scale_Full() { skeleton::scaleFull(this); }
void MackUpView::Scale_View() { skeleton::scaleView(this); }

void MackUpView::onKeyReleased(KeyCode, Event*) {}

void MackUpView::Tap_Sound() { sounds::tapSound(); }
void MackUpView::appriciation() { sounds::appriciation(); }
void MackUpView::Touch_Enable() { skeleton::touchEnable(); }
void MackUpView::Touch_Disable() { skeleton::touchDisable(); }
void MackUpView::KeyBackOn() { skeleton::keyBackOn(this); }
void MackUpView::viewScale() { skeleton::viewScale(this); }
