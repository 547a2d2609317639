// The tool pages slide side by side; the arrows change Layer_No first, then call these. The
// page in view is at (0, 0); the others wait outside the window.
#include "game/pages/PageStrip.h"
#include "game/spa/SpaView.h"

// Page Layer_No in from the right, the one before it out to the left. Nothing moves when
// either page is outside 0..4.
void SpaView::Next_Layer() { pages::bringIntoView(pages::toolPageStrip(), Tool_Layer, Layer_No, +1); }

// Page Layer_No in from the left, the one after it out to the right.
void SpaView::Previous_Layer() { pages::bringIntoView(pages::toolPageStrip(), Tool_Layer, Layer_No, -1); }
