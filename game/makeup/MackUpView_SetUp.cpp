// Makeup set-up: the scene and its nodes in their drawing order, the starting state, and the four
// operations of the overlay's share flow.
#include <string>

#include "game/app/DesignScale.h"
#include "game/app/Globals.h"
#include "game/app/NodeHelpers.h"
#include "game/app/SceneSkeleton.h"
#include "game/makeup/MackUpCategories.h"
#include "game/makeup/MackUpView.h"
#include "game/pages/PageArrows.h"
#include "game/pages/PageStrip.h"
#include "game/thumbs/CategoryActivity.h"

using namespace engine;
using namespace makeup;

// The order matters: buildActivity creates the nodes and gets the tool panel through the callback,
// and Selected_Layar_Manage then dereferences every Panal_Tool entry, so it cannot run earlier. A
// failed step returns false before any of that.
bool MackUpView::init() {
    if (!Layer::init()) return false;
    setName("MackUpView");

    if (!thumbs::buildActivity(this, kScenery, MackUpSetting, MV_Indication, kCategoryTable, kCharacterStack,
                               [this] { buildToolPanel(); }))
        return false;
    Selected_Layar_Manage();
    skeleton::finishSetUp(this);
    return true;
}

void MackUpView::buildToolPanel() {
    Penal_Bg = nodes::addMemberSprite(this, "Penal_Bg", "MV_penal.png", DesignScale::point(384, 116));

    Next_Arrow = nodes::addMemberSprite(this, "Next_Arrow", "Makeup_next2.png", DesignScale::point(712, 100), 3);
    // The anchor sits on the edge facing the panel's middle, so this arrow extends right from x
    // 712 and the other one left from x 56.
    Next_Arrow->setAnchorPoint({0, 0.5f});
    Pre_Arrow = nodes::addMemberSprite(this, "Pre_Arrow", "Makeup_pre2.png", DesignScale::point(56, 100), 3);
    Pre_Arrow->setAnchorPoint({1, 0.5f});
    pages::showArrowsFor(pages::toolPageStrip(), Pre_Arrow, Next_Arrow, Layer_No);

    const pages::PageStrip strip = pages::toolPageStrip();
    for (int p = 0; p < kPages; ++p) {
        RefPtr<Layer> page = Layer::create();
        page->setName("Tool_Layer[" + std::to_string(p) + "]");
        // Tool_Layer keeps a plain pointer; the parent holds the page once the local RefPtr ends
        // with this pass.
        Tool_Layer[p] = addChild(page, 2);
        Tool_Layer[p]->setPosition(strip.waitingRight);
    }
    // Every page was parked at the right, so only the current one, page 0 at the start, is moved
    // into view.
    Tool_Layer[Layer_No]->setPosition(strip.inView);

    // Page by page, the left tool of each pair first: 0, 7, 1, 2, 3, 4, 5, 6, 8, 9.
    for (int p = 0; p < kPages; ++p)
        for (int c = 0; c < kCategories; ++c) {
            const Category& cat = kCategoryTable[c];
            if (cat.page != p) continue;
            Panal_Tool[c] = nodes::addMemberSprite(Tool_Layer[p], "Panal_Tool[" + std::to_string(c) + "]", cat.toolImage,
                                                   DesignScale::point(cat.toolAt.x, cat.toolAt.y));
        }
    // Must follow the loop, which fills Panal_Tool; Tool_No starts at 0, so the eyeballs tool
    // jumps first.
    thumbs::startJump(Panal_Tool[Tool_No]);
}

void MackUpView::Hide_Tool() {
    Penal_Bg->setVisible(false);
    Next_Arrow->setVisible(false);
    Pre_Arrow->setVisible(false);
    // Pages waiting off screen are hidden too; the array holds exactly kPages entries, so none is
    // null after set-up.
    for (Layer* page : Tool_Layer) page->setVisible(false);
    Side_Panel->setVisible(false);
    for (ScrollList* list : Thumb_Scroll) list->setVisible(false);
}

void MackUpView::Show_Tool() {
    Penal_Bg->setVisible(true);
    Next_Arrow->setVisible(true);
    Pre_Arrow->setVisible(true);
    for (Layer* page : Tool_Layer) page->setVisible(true);
    Side_Panel->setVisible(true);
    // Hide_Tool hid all the lists, but only the selected category's list comes back.
    Thumb_Scroll[Tool_No]->setVisible(true);
}

// The squeeze off for the capture's full height, and back on after it.
void MackUpView::Scale_Full() { skeleton::scaleFull(this); }
void MackUpView::Scale_View() { skeleton::scaleView(this); }

CATEGORY_ACTIVITY_SKELETON(MackUpView)
