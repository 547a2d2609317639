// Makeup tool pages: which tools can be chosen, and the slides after an arrow press.
#include "game/makeup/MackUpCategories.h"
#include "game/makeup/MackUpView.h"
#include "game/pages/PageStrip.h"

using namespace engine;
using namespace makeup;

void MackUpView::Selected_Layar_Manage() {
    // The tool test takes exactly 255, so only the page on screen can be chosen from.
    for (int c = 0; c < kCategories; ++c) Panal_Tool[c]->setOpacity(kCategoryTable[c].page == Layer_No ? 255 : 250);
}

void MackUpView::Next_Layer() {
    pages::bringIntoView(pages::toolPageStrip(), Tool_Layer, Layer_No, +1);
    Selected_Layar_Manage();
}

void MackUpView::Previous_Layer() {
    pages::bringIntoView(pages::toolPageStrip(), Tool_Layer, Layer_No, -1);
    Selected_Layar_Manage();
}
