// One whole picture: sprites (scaled, rotated, mirrored, faded), a label, a progress bar, an
// emitter and an erased render target, stretched to a 1080 × 1920 frame as a shot would be.
// Set CORVALIS_RENDER_SHOT=/path/file.png to keep the picture for a look.
#include "tests/support/RenderFixture.h"

#include "engine/action/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

// Composes one scene out of images painted with cairo at run time, steps it forward and checks the
// result by sampling pixels. The images and the emitter's plist are written first, since the nodes
// load them by file name. The render target is drawn and erased before any stepping, while the bar
// and the sparks get their state from the steps, so the checks hold for that one moment. Finally
// the frame is stretched onto a larger surface, which is saved only on request.
class WholeScene : public RenderFixture {};

TEST_F(WholeScene, SpritesLabelBarAndEmitterMakeTheExpectedPicture) {
    writePng("bg.png", 768, 1024, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 1024);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.75, 1.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.85, 0.9);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    writePng("arrow.png", 120, 60, [](cairo_t* cr) {  // points right
        cairo_set_source_rgb(cr, 0.9, 0.3, 0.1);
        cairo_move_to(cr, 0, 20); cairo_line_to(cr, 70, 20); cairo_line_to(cr, 70, 0);
        cairo_line_to(cr, 120, 30); cairo_line_to(cr, 70, 60); cairo_line_to(cr, 70, 40);
        cairo_line_to(cr, 0, 40); cairo_close_path(cr); cairo_fill(cr);
    });
    writePng("face.png", 300, 300, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1.0, 0.8, 0.65);
        cairo_arc(cr, 150, 150, 140, 0, 2 * M_PI); cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.3);
        cairo_arc(cr, 100, 120, 18, 0, 2 * M_PI); cairo_fill(cr);
        cairo_arc(cr, 200, 120, 18, 0, 2 * M_PI); cairo_fill(cr);
        cairo_set_line_width(cr, 10);
        // The fill before has cleared the path, so no line joins the eye to the mouth. Cairo's
        // angles grow towards positive y, which is down in the image, so the arc from 0.2 to pi -
        // 0.2 passes below its centre and makes a smile.
        cairo_arc(cr, 150, 170, 60, 0.2, M_PI - 0.2); cairo_stroke(cr);
    });
    writePng("mask.png", 300, 300, [](cairo_t* cr) {  // the green mask beneath the snapshot
        cairo_set_source_rgb(cr, 0.4, 0.8, 0.4);
        cairo_arc(cr, 150, 150, 140, 0, 2 * M_PI); cairo_fill(cr);
    });
    writePng("brush.png", 24, 24, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_arc(cr, 12, 12, 12, 0, 2 * M_PI); cairo_fill(cr);
    });
    writeSolidPng("back.png", 420, 44, 0.25, 0.2, 0.35);
    writePng("fill.png", 400, 28, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 400, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.4, 0.6);
        cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.85, 0.2);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    writeSolidPng("spark.png", 16, 16, 1, 1, 1);
    // A particle lives at most 1.2 + 0.3 = 1.5 s, and the duration of -1 keeps the emitter
    // running.
    writeFile("sparks.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>120</real><key>duration</key><real>-1</real>
<key>particleLifespan</key><real>1.2</real><key>particleLifespanVariance</key><real>0.3</real>
<key>angle</key><real>90</real><key>angleVariance</key><real>40</real>
<key>speed</key><real>160</real><key>speedVariance</key><real>40</real>
<key>gravityx</key><real>0</real><key>gravityy</key><real>-120</real>
<key>startParticleSize</key><real>18</real><key>finishParticleSize</key><real>4</real>
<key>rotationStart</key><real>0</real><key>rotationEnd</key><real>180</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.85</real>
<key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.3</real>
<key>finishColorBlue</key><real>0.6</real><key>finishColorAlpha</key><real>0</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
<key>emitterType</key><real>0</real><key>textureFileName</key><string>spark.png</string>
</dict></plist>)");
    // The font is copied under the name the label asks for, so this has to come before the label
    // is created. Without the installed font the copy is skipped and the rest still runs.
    if (std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"))
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", dir / "BD_Cartoon_Shout_0.ttf");

    // Hides the fixture's own add inside this test. The returned pointer does not own the sprite:
    // the scene keeps it alive once the local reference is gone.
    auto add = [&](const std::string& file, Vec2 at, int z = 0) {
        RefPtr<Sprite> s = Sprite::create(file);
        s->setPosition(at);
        return scene->addChild(s, z);
    };
    // Opaque and as large as the scene, so it covers whatever lies at a lower z, such as the face
    // and the brush at -20.
    add("bg.png", {384, 512}, -10);
    add("mask.png", {384, 700});
    // Same size as the scene and centred on it, so a node's position means the same place in the
    // target and on screen. The face therefore lands exactly over the mask, a disc of the same
    // radius at z 0.
    RefPtr<RenderTarget> snapshot = RenderTarget::create(768, 1024);
    snapshot->setPosition(384, 512);
    scene->addChild(snapshot, 1);
    {
        // The face drawn into the snapshot, then a stroke erased across it.
        RefPtr<Sprite> face = Sprite::create("face.png");
        face->setPosition(384, 700);
        scene->addChild(face, -20);  // behind the background: seen only through the snapshot
        snapshot->clear(0, 0, 0, 0);
        snapshot->begin();
        snapshot->draw(face.get());
        RefPtr<Sprite> brush = Sprite::create("brush.png");
        brush->setBlendFunc(BlendFunc::ERASE);
        brush->setScale(1.5f);
        scene->addChild(brush, -20);
        // Stamps about 2 points apart with a brush of radius 12 * 1.5 = 18 overlap into one
        // unbroken stroke from (284, 640) to (484, 700).
        for (int i = 0; i <= 200; i += 2) {
            brush->setPosition(284.0f + i, 640.0f + 0.3f * i);
            snapshot->draw(brush.get());
        }
        snapshot->end();
    }
    Sprite* right = add("arrow.png", {150, 450}, 5);
    Sprite* mirrored = add("arrow.png", {618, 450}, 5);
    mirrored->setFlippedX(true);
    Sprite* turned = add("arrow.png", {150, 900}, 5);
    turned->setRotation(-45);
    turned->setScale(1.5f, 0.75f);
    Sprite* faded = add("arrow.png", {618, 900}, 5);
    faded->setOpacity(110);
    faded->setScale(2.0f);
    (void)right;

    RefPtr<Label> label = Label::createWithTTF("Loading Ads...", "BD_Cartoon_Shout_0.ttf", 50);
    label->setPosition(390, 137);
    label->setTextColor({0, 0, 0, 255});
    scene->addChild(label, 20);

    add("back.png", {384, 234}, 2);
    // The fill is 400 wide and centred on 384, so it spans 184 to 584. Growing from the left, it
    // reaches 184 + 0.6 * 400 = 424 at 60 %, which lies between the two points sampled below.
    RefPtr<ProgressBar> bar = ProgressBar::create(Sprite::create("fill.png"));
    bar->setType(ProgressBar::Type::Bar);
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(384, 234);
    scene->addChild(bar, 3);
    bar->runAction(ProgressTo::create(5.0f, 100));

    RefPtr<ParticleEmitter> sparks = ParticleEmitter::create("sparks.plist");
    sparks->setPosition(384, 330);
    scene->addChild(sparks, 10);

    steps(180);  // 3 s: the bar at 60 %, the sparks in full flow
    frame();

    // Label: dark text; bar: filled on its left, empty frame on its right; the erased stroke
    // shows the green mask, the rest of the snapshot the face.
    const Rect labelBox = scene->getNodeToWorldTransform().applyToRect(label->getBoundingBox());
    // Only the text can be this dark: the background's components add up to at least about 586,
    // and the bar's backing to 204.
    int dark = 0;
    for (int y = int(labelBox.getMinY()); y < int(labelBox.getMaxY()); ++y)
        for (int x = int(labelBox.getMinX()); x < int(labelBox.getMaxX()); ++x) {
            const Rgba p = framePixel(x, y);
            if (p.r + p.g + p.b < 100) ++dark;
        }
    EXPECT_GT(dark, 2000);
    EXPECT_GT(framePixel(200, 234).r, 200);                       // bar filled at its left
    // The backing's 0.25, 0.2 and 0.35 times 255 give 64, 51 and 89.
    EXPECT_TRUE(near(framePixel(560, 234), {64, 51, 89, 255}, 2));  // the frame shows at its right
    // At x = 384 the stroke has i = 100, so its centre is at y = 640 + 30 = 670. The second point
    // is 90 away from that, still on the face and clear of its eyes and mouth. A brush painting
    // black instead of erasing would fail too, as black has no more green than red.
    const Rgba erased = framePixel(384, 670), kept = framePixel(384, 760);
    EXPECT_GT(erased.g, erased.r);  // green mask
    EXPECT_GT(kept.r, kept.g);      // skin
    // After 3 s every particle of the first 1.5 s has died, so this count also shows that new ones
    // keep coming.
    EXPECT_GT(sparks->getParticleCount(), 50);
    EXPECT_GT(framePixel(150, 450).r, 200);  // the arrow's shaft

    // The stretch is uneven, 1080 / 768 = 1.41 across and 1920 / 1024 = 1.875 upwards, so round
    // shapes look tall in the kept picture.
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1080, 1920);
    cairo_t* cr = cairo_create(shot);
    Renderer::instance().present(cr, 1080, 1920);
    cairo_destroy(cr);
    if (const char* keep = std::getenv("CORVALIS_RENDER_SHOT")) cairo_surface_write_to_png(shot, keep);
    cairo_surface_destroy(shot);
}

}  // namespace
