// Particle emitters: emission and life on the frame clock, stop and restart, position types,
// descriptions with file or embedded textures, and bad descriptions.
#include "tests/support/RenderFixture.h"

#include <zlib.h>

#include <map>
#include <sstream>

#include "engine/runner/Dump.h"
#include "engine/scene/ParticleEmitter.h"

using namespace engine;
using namespace enginetest;

namespace {

using Keys = std::map<std::string, std::string>;

// A property-list description; values that look like numbers become <real>.
std::string plist(const Keys& keys) {
    // The first character picks the tag: a digit or minus gives a real, so "-inf" is a real while
    // "nan", "inf" and "fast" go out as strings. Nothing is escaped, so a value must not hold < or
    // & unless markup is meant.
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : keys) {
        s << "  <key>" << k << "</key>\n";
        if (v == "true" || v == "false") s << "  <" << v << "/>\n";
        else if (!v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-'))
            s << "  <real>" << v << "</real>\n";
        else s << "  <string>" << v << "</string>\n";
    }
    s << "</dict>\n</plist>\n";
    return s.str();
}

// The base effect that tests alter key by key. Twenty particles over a fixed life of 1 s make 20 a
// second, one in three frames at 60 steps a second. With speed 0 and no gravity they stay where
// they were born, and a duration of -1 keeps emission going until it is stopped.
Keys basic() {
    return {{"maxParticles", "20"},  {"duration", "-1"},         {"particleLifespan", "1"},
            {"particleLifespanVariance", "0"}, {"angle", "90"}, {"angleVariance", "0"},
            {"speed", "0"},         {"startParticleSize", "10"}, {"finishParticleSize", "10"},
            {"startColorRed", "1"}, {"startColorGreen", "1"},    {"startColorBlue", "1"},
            {"startColorAlpha", "1"}, {"finishColorAlpha", "1"}, {"finishColorRed", "1"},
            {"finishColorGreen", "1"}, {"finishColorBlue", "1"}, {"emitterType", "0"},
            {"blendFuncSource", "770"}, {"blendFuncDestination", "771"}};
}

// Encodes an opaque white image as PNG in memory, so that no file exists from which the texture
// could be loaded instead.
std::string pngBytes(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int n) {
            // Cairo may hand over the PNG in several pieces, so each is appended. The lambda
            // captures nothing, as it must to serve as a C callback, and reaches the string
            // through the closure pointer.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

std::string gzip(const std::string& data) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call below can finish the
    // stream without a loop.
    std::string out(deflateBound(&zs, uLong(data.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts off the unused zero bytes, which would otherwise follow the gzip trailer as stray data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Packs three bytes into 24 bits and writes them as four characters of 6 bits. A short last group
// is filled with zero bits and marked with '=': the single byte "a" (0x61) gives the indexes 24
// and 16, so "YQ==".
std::string base64(const std::string& data) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        if (i + 2 < data.size()) v |= static_cast<unsigned char>(data[i + 2]);
        out += a[(v >> 18) & 63];
        out += a[(v >> 12) & 63];
        out += i + 1 < data.size() ? a[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? a[v & 63] : '=';
        // A line is 76 characters plus its break, 77 in all. Output grows by four and 76 is a
        // multiple of four, so the remainder is hit exactly at the end of a line: at size 76, then
        // at 153.
        if (out.size() % 77 == 76) out += '\n';  // the files wrap their lines
    }
    return out;
}

class Particles : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        writeSolidPng("dot.png", 8, 8, 1, 1, 1);
    }
    // Writes the description, loads it and puts the emitter in the scene. The returned pointer
    // owns nothing: the scene holds the emitter, so a test that lets it leave needs a RefPtr of
    // its own. A description is read once per run, so effects with different keys in one test need
    // different file names.
    ParticleEmitter* emitter(Keys keys, Vec2 at = {384, 512}, const std::string& file = "fx.plist") {
        // emplace leaves an existing entry alone, so a test that names its own texture keeps it.
        keys.emplace("textureFileName", "dot.png");
        writeFile(file, plist(keys));
        RefPtr<ParticleEmitter> e = ParticleEmitter::create(file);
        e->setPosition(at);
        return scene->addChild(e);
    }
};

TEST_F(Particles, EmitsAtMaximumOverLifeAndNeverMore) {
    ParticleEmitter* e = emitter(basic());  // 20 per 1 s life: 20 per second
    // Thirty steps are half a second, so 10 particles are due; the margin of one covers a birth
    // falling on either side of the last frame.
    steps(30);
    EXPECT_NEAR(e->getParticleCount(), 10, 1);
    steps(120);
    // After 150 steps births and deaths balance at 20 a second. The count may stand at 19 when a
    // particle has died and the next is not yet due.
    EXPECT_LE(e->getParticleCount(), 20);
    EXPECT_GE(e->getParticleCount(), 19);
    EXPECT_TRUE(e->isActive());
    EXPECT_EQ(dumpNode(*e)["particles"], e->getParticleCount());
    EXPECT_EQ(dumpNode(*e)["active"], true);
}

// Kept as text because the values go into the description unchanged; the test turns the maximum
// into a number for itself.
struct CapCase {
    const char* maxParticles;
    const char* life;
    const char* lifeVar;
};

// GoogleTest finds this by name and uses it to show the parameter in test listings and failures,
// in place of raw bytes.
void PrintTo(const CapCase& c, std::ostream* os) {
    *os << c.maxParticles << " particles, life " << c.life << " +- " << c.lifeVar;
}

class AtTheCap : public Particles, public ::testing::WithParamInterface<CapCase> {};

// Emission runs at the maximum over the nominal life; lives that vary widely (a long tail, the
// short ones cut at zero) outlast it, so the cap binds while emission wants more, the second
// case by 20 particles a frame. Frame by frame the count reaches the maximum exactly, never
// passes it, and comes back to it after particles die.
TEST_P(AtTheCap, HoldsTheMaximumNeverOneMoreAndRefillsAsParticlesDie) {
    const CapCase c = GetParam();
    const int max = std::stoi(c.maxParticles);
    Keys k = basic();
    k["maxParticles"] = c.maxParticles;
    k["particleLifespan"] = c.life;
    k["particleLifespanVariance"] = c.lifeVar;
    ParticleEmitter* e = emitter(k);
    int atMax = 0, refills = 0;
    // Set when the count falls below a maximum it had already reached, so the first climb is no
    // refill. Counts of 18, 20, 20, 19, 20 give three frames at the maximum and one refill.
    bool dropped = false;
    for (int frame = 0; frame < 600; ++frame) {
        steps(1);
        const int count = e->getParticleCount();
        // An assertion, not an expectation: the first frame over the cap ends the test instead of
        // repeating the failure for hundreds of frames.
        ASSERT_LE(count, max) << "frame " << frame;
        if (count == max) {
            ++atMax;
            if (dropped) ++refills;
            dropped = false;
        } else if (atMax > 0) {
            dropped = true;
        }
    }
    EXPECT_GT(atMax, 20);
    EXPECT_GT(refills, 5);
}

INSTANTIATE_TEST_SUITE_P(Rates, AtTheCap,
                         ::testing::Values(CapCase{"20", "1", "0.9"},     // under one a frame
                                           CapCase{"60", "0.05", "2"}));  // high rate, long lives

TEST_F(Particles, NoLiveParticleOneSecondAfterStopWithALifeOfOneSecond) {
    ParticleEmitter* e = emitter(basic());
    // One and a half seconds, longer than a life, so that at the stop there are particles of all
    // ages from new to nearly dead.
    steps(90);
    ASSERT_GT(e->getParticleCount(), 0);
    e->stopSystem();
    EXPECT_FALSE(e->isActive());
    // Stopped is not finished: an emitter counts as finished once it is inactive and its last
    // particle has died.
    EXPECT_FALSE(e->isFinished());
    steps(30);
    EXPECT_GT(e->getParticleCount(), 0);  // the rest live on
    // Sixty steps after the stop, even a particle born in the last emitting frame has lived its
    // whole second.
    steps(30);
    EXPECT_EQ(e->getParticleCount(), 0);
    EXPECT_TRUE(e->isFinished());
}

TEST_F(Particles, ADurationStopsEmissionByItself) {
    Keys k = basic();
    k["duration"] = "0.5";
    ParticleEmitter* e = emitter(k);
    // Frame 29 ends at 0.483 s, still inside the half second; the next step reaches 0.5 s and ends
    // emission. By then 20 × 0.5 = 10 particles were born and none has died.
    steps(29);
    EXPECT_TRUE(e->isActive());
    steps(1);
    EXPECT_FALSE(e->isActive());
    const int count = e->getParticleCount();
    EXPECT_NEAR(count, 10, 1);
    steps(60);
    EXPECT_TRUE(e->isFinished());
}

TEST_F(Particles, ResetStartsAgainFromTheBeginning) {
    ParticleEmitter* e = emitter(basic());
    // Stopped before its first step, so the second that follows emits nothing and the count after
    // the restart starts from zero.
    e->stopSystem();
    steps(60);
    EXPECT_EQ(e->getParticleCount(), 0);
    e->resetSystem();
    EXPECT_TRUE(e->isActive());
    steps(15);
    EXPECT_NEAR(e->getParticleCount(), 5, 1);
    // A reset also drops the particles still alive, so the count is zero at once, without a step.
    e->resetSystem();
    EXPECT_EQ(e->getParticleCount(), 0);
}

TEST_F(Particles, EveryStartIsTracedWithTheEmitterAndWhere) {
    ParticleEmitter* e = emitter(basic(), {100, 200});
    e->setName("Star_Particle");
    e->stopSystem();
    // Cleared once the emitter is made and stopped, so that just the two resets below are counted.
    // The emitter moves between them, which shows that the position is taken at the moment of each
    // start.
    Trace::instance().clear();
    e->resetSystem();
    e->setPosition(300, 400);
    e->resetSystem();
    std::vector<Json> starts;
    for (const Json& ev : Trace::instance().events())
        if (ev["ev"] == "particles") starts.push_back(ev);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0]["name"], "Star_Particle");
    EXPECT_EQ(starts[0]["file"], "fx.plist");
    EXPECT_EQ(starts[0]["x"], 100);
    EXPECT_EQ(starts[0]["y"], 200);
    EXPECT_EQ(starts[1]["x"], 300);
}

TEST_F(Particles, SimulatesOnlyWhileInTheRunningScene) {
    writeFile("fx.plist", plist(basic()));
    // Held by the test, because the emitter spends time outside the scene before it is added and
    // again after it is removed.
    RefPtr<ParticleEmitter> loose = ParticleEmitter::create("fx.plist");
    steps(30);
    EXPECT_EQ(loose->getParticleCount(), 0);
    scene->addChild(loose);
    steps(30);
    EXPECT_GT(loose->getParticleCount(), 0);
    const int count = loose->getParticleCount();
    loose->removeFromParent();
    steps(30);
    // Out of the scene its clock stands still: half a second passes, yet no particle is born, ages
    // or dies.
    EXPECT_EQ(loose->getParticleCount(), count);
}

// An emitter told to go once finished leaves its parent in the step its last particle dies, not
// while it still emits or shows particles; one that is finished already (stopped before it ever
// emitted) leaves in the next step; without the setting nothing leaves.
TEST_F(Particles, AnAutoRemovingEmitterLeavesItsParentOnceFinishedAndEmpty) {
    Keys k = basic();
    k["duration"] = "0.5";  // 0.5 s of emission, then lives of 1 s
    ParticleEmitter* e = emitter(k);
    e->setAutoRemoveOnFinish(true);
    // Keeps the emitter alive after its parent lets go, so that e can still be read. The count of
    // 1 checked further down is this reference.
    RefPtr<ParticleEmitter> watch(e);
    steps(30);
    EXPECT_FALSE(e->isActive());
    EXPECT_EQ(e->getParent(), scene.get()) << "stopped, its particles still live";
    int frames = 0;
    // The limit of 120 frames turns an emitter that never leaves into a failed check instead of an
    // endless loop. Particles are counted before each step, so leaving while some still live would
    // be caught.
    while (e->getParent() && frames < 120) {
        ASSERT_GT(e->getParticleCount(), 0) << "removed only once empty";
        steps(1);
        ++frames;
    }
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_EQ(e->getParticleCount(), 0);
    // Emission ends at step 30, so the last particle is born at about that step and its life of 60
    // frames ends near step 90.
    EXPECT_NEAR(frames, 60, 2) << "the step the last 1 s life ends";
    EXPECT_FALSE(scene->isAncestorOf(e));
    EXPECT_EQ(watch->referenceCount(), 1) << "nothing else holds it";

    ParticleEmitter* idle = emitter(basic());
    // Never stepped, so it has no particles and is already finished when the setting is turned on.
    idle->stopSystem();
    ParticleEmitter* kept = emitter(basic(), {100, 100}, "kept.plist");
    kept->stopSystem();
    idle->setAutoRemoveOnFinish(true);
    const size_t children = scene->getChildren().size();
    steps(1);
    EXPECT_EQ(scene->getChildren().size(), children - 1);
    // Both emitters are stopped and empty, and they differ in the setting alone. The one without
    // it has to be the child that is left.
    EXPECT_EQ(scene->getChildren().back().get(), kept) << "without the setting it stays";
    steps(120);
    EXPECT_EQ(kept->getParent(), scene.get());
}

// Restarted before it finishes, an auto-removing emitter stays for the new run.
TEST_F(Particles, AnAutoRemovingEmitterRestartedInTimeStays) {
    Keys k = basic();
    // Emission takes 12 steps and the last life ends near step 72. A restart after 30 steps
    // therefore comes while particles still live, and the 90 steps after the last restart are
    // enough for the emitter to leave.
    k["duration"] = "0.2";
    ParticleEmitter* e = emitter(k);
    e->setAutoRemoveOnFinish(true);
    for (int i = 0; i < 5; ++i) {
        steps(30);
        ASSERT_EQ(e->getParent(), scene.get()) << "run " << i;
        e->resetSystem();
    }
    steps(90);
    EXPECT_EQ(scene->getChildren().size(), 0u);
}

// The flags say whether a particle already born shifts when the emitter, or the emitter's parent,
// is moved.
struct MoveCase {
    ParticleEmitter::PositionType type;
    bool followsEmitter, followsParent;
};

class PositionTypes : public Particles, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PositionTypes, DecideWhetherParticlesFollowMoves) {
    const MoveCase c = GetParam();
    RefPtr<Node> parent = Node::create();
    scene->addChild(parent);
    writeFile("fx.plist", plist(basic()));
    RefPtr<ParticleEmitter> e = ParticleEmitter::create("fx.plist");
    e->setPositionType(c.type);
    e->setPosition(100, 100);
    parent->addChild(e);
    steps(10);
    ASSERT_GT(e->getParticleCount(), 0);
    // No more births from here on, so the first entry stays the same particle throughout. The
    // moves below are read back without a step between them: positions come from the nodes' places
    // at the time of the call.
    e->stopSystem();
    const Vec2 before = e->getParticlePositions().front();
    EXPECT_NEAR(before.x, 100, 0.01);
    EXPECT_NEAR(before.y, 100, 0.01);
    e->setPosition(200, 100);
    const Vec2 afterEmitterMove = e->getParticlePositions().front();
    EXPECT_NEAR(afterEmitterMove.x, c.followsEmitter ? 200 : 100, 0.01);
    parent->setPosition(0, 300);
    const Vec2 afterParentMove = e->getParticlePositions().front();
    // The emitter moved along x and the parent moves along y, so each check sees one move alone. A
    // particle that follows the parent goes from 100 to 100 + 300 = 400.
    EXPECT_NEAR(afterParentMove.y, c.followsParent ? 400 : 100, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Types, PositionTypes,
                         ::testing::Values(MoveCase{ParticleEmitter::PositionType::Free, false, false},
                                           MoveCase{ParticleEmitter::PositionType::Relative, false, true},
                                           MoveCase{ParticleEmitter::PositionType::Grouped, true, true}));

TEST_F(Particles, GravityAndSpeedMoveParticles) {
    Keys k = basic();
    k["maxParticles"] = "60";  // one a frame
    k["gravityy"] = "-100";
    k["speed"] = "50";
    k["angle"] = "0";  // to the right
    ParticleEmitter* e = emitter(k, {300, 600});
    steps(30);
    ASSERT_GE(e->getParticleCount(), 28);
    const Vec2 p = e->getParticlePositions().front();  // the oldest
    // The oldest particle is nearly 0.5 s old; 0.4 s is used to leave room for the frame of its
    // birth. By then it has gone 50 × 0.4 = 20 to the right and fallen ½ × 100 × 0.16 = 8, so it
    // must be past 320 and under 592.
    EXPECT_GT(p.x, 300 + 50 * 0.4f);
    EXPECT_LT(p.y, 600 - 100 * 0.5f * 0.4f * 0.4f);
}

TEST_F(Particles, RadiusModeKeepsParticlesOnTheirCircle) {
    Keys k = basic();
    k["emitterType"] = "1";
    // With both radii equal the distance cannot change during a life, while the turning and the
    // spread of angles put particles all round the circle. Any drift from 80 is then an error in
    // the motion.
    k["maxRadius"] = "80";
    k["minRadius"] = "80";
    k["rotatePerSecond"] = "90";
    k["angleVariance"] = "180";
    ParticleEmitter* e = emitter(k, {384, 512});
    steps(40);
    ASSERT_GT(e->getParticleCount(), 5);
    for (Vec2 p : e->getParticlePositions()) EXPECT_NEAR(p.distance({384, 512}), 80, 0.1);
}

TEST_F(Particles, ScaleAndMirrorOfTheEmitterApplyToItsParticles) {
    Keys k = basic();
    k["speed"] = "100";
    k["angle"] = "0";
    ParticleEmitter* plain = emitter(k, {384, 512});
    // Made from the same description and stepped together, so the first particle of each has the
    // same age and can be compared directly. A reach of 45 on the plain one must show as 384 - 90
    // = 294 here.
    ParticleEmitter* mirrored = emitter(k, {384, 512});
    mirrored->setScale(-2, 1);  // mirrored: the spray goes left, twice as far
    steps(30);
    ASSERT_FALSE(plain->getParticlePositions().empty());
    const float reach = plain->getParticlePositions().front().x - 384;
    EXPECT_GT(reach, 30);
    EXPECT_NEAR(mirrored->getParticlePositions().front().x, 384 - 2 * reach, 0.01);
}

TEST_F(Particles, DrawsTintedParticlesOnTheFrame) {
    Keys k = basic();
    // One particle a frame, so the two steps before drawing are enough to have something on the
    // screen.
    k["maxParticles"] = "60";
    k["startParticleSize"] = "40";
    k["finishParticleSize"] = "40";
    k["startColorGreen"] = "0";
    k["startColorBlue"] = "0";
    // The end colour has to lose green and blue too, since a particle's colour moves from the
    // start values to the finish values over its life.
    k["finishColorGreen"] = "0";
    k["finishColorBlue"] = "0";
    emitter(k, {200, 300});
    steps(2);
    frame();
    // A particle of size 40 reaches 20 each way from (200, 300). The centre is therefore red, and
    // a point 30 away shows the black background.
    EXPECT_TRUE(near(framePixel(200, 300), {255, 0, 0, 255}, 3));
    EXPECT_TRUE(near(framePixel(200, 330), {0, 0, 0, 255}));
}

TEST_F(Particles, TurnedAndMirroredParticlesDrawWhereTheyAre) {
    // The texture is long and thin so that a turn can be seen. The size of 40 sets its width and
    // the height keeps the image's proportion, giving 40 × 8.
    writeSolidPng("bar.png", 40, 8, 1, 1, 1);
    Keys k = basic();
    k["maxParticles"] = "60";
    k["textureFileName"] = "bar.png";
    k["startParticleSize"] = "40";
    k["finishParticleSize"] = "40";
    k["rotationStart"] = "90";  // a quarter turn: the bar stands upright
    k["rotationEnd"] = "90";
    writeFile("bar.plist", plist(k));
    RefPtr<ParticleEmitter> upright = ParticleEmitter::create("bar.plist");
    upright->setPosition(200, 300);
    scene->addChild(upright);
    k["rotationStart"] = k["rotationEnd"] = "0";
    writeFile("flat.plist", plist(k));
    RefPtr<ParticleEmitter> flat = ParticleEmitter::create("flat.plist");
    flat->setPosition(500, 300);
    flat->setScale(-1.5f);  // mirrored both ways and larger: 60 wide
    scene->addChild(flat);
    steps(3);
    frame();
    // Upright, the bar reaches 20 up and down but 4 to each side. Points 15 above and below are
    // white, and a point 15 to the right is background.
    EXPECT_TRUE(near(framePixel(200, 315), {255, 255, 255, 255}, 3));
    EXPECT_TRUE(near(framePixel(200, 285), {255, 255, 255, 255}, 3));
    EXPECT_TRUE(near(framePixel(215, 300), {0, 0, 0, 255}));
    // At scale 1.5 the bar reaches 30 to each side and 6 up and down. Points 28 away are white; 35
    // to the side and 10 up lie outside.
    EXPECT_TRUE(near(framePixel(472, 300), {255, 255, 255, 255}, 3));
    EXPECT_TRUE(near(framePixel(528, 300), {255, 255, 255, 255}, 3));
    EXPECT_TRUE(near(framePixel(535, 300), {0, 0, 0, 255}));
    EXPECT_TRUE(near(framePixel(500, 310), {0, 0, 0, 255}));
}

TEST_F(Particles, ADescriptionWithEmbeddedTextureDataLoads) {
    Keys k = basic();
    k["textureFileName"] = "embedded_star.png";  // not a file: only the data carries it
    // Embedded textures are a PNG, gzipped, then written as base64. The image is not square, so
    // swapped sides would show in the size check.
    k["textureImageData"] = base64(gzip(pngBytes(12, 6)));
    writeFile("embedded.plist", plist(k));
    RefPtr<ParticleEmitter> e = ParticleEmitter::create("embedded.plist");
    ASSERT_TRUE(e->getTexture());
    EXPECT_FALSE(e->getTexture()->isPlaceholder());
    EXPECT_EQ(e->getTexture()->size(), Size(12, 6));
    EXPECT_EQ(errorsMentioning(""), 0);
    // Decoded once: a second emitter shares the image.
    RefPtr<ParticleEmitter> again = ParticleEmitter::create("embedded.plist");
    // Compares the texture objects themselves, not their contents: two equal images decoded
    // separately would fail here.
    EXPECT_EQ(again->getTexture(), e->getTexture());
}

TEST_F(Particles, ReadsTheDescriptionsValues) {
    Keys k = basic();
    k["blendFuncSource"] = "770";
    k["blendFuncDestination"] = "1";
    k["gravityx"] = "3";
    k["gravityy"] = "-4";
    k["rotationIsDir"] = "true";
    // Radius mode is chosen although gravity is given as well: the gravity values are still read
    // and kept, whichever mode is in force.
    k["emitterType"] = "1";
    k["startColorVarianceAlpha"] = "0.25";
    writeFile("v.plist", plist(k));
    RefPtr<ParticleEmitter> e = ParticleEmitter::create("v.plist");
    const ParticleConfig& c = e->getConfig();
    EXPECT_EQ(c.blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(c.gravity, Vec2(3, -4));
    EXPECT_TRUE(c.rotationIsDir);
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Radius);
    EXPECT_FLOAT_EQ(c.startColorVar.a, 0.25f);
    // The rate is not a key of its own but the maximum over the mean life: 20 / 1 = 20 a second.
    EXPECT_FLOAT_EQ(c.emissionRate(), 20);
}

TEST_F(Particles, BadDescriptionsGiveASmallDefaultEmitterAndOneLogLine) {
    Keys noMax = basic();
    noMax.erase("maxParticles");
    Keys badNumber = basic();
    badNumber["speed"] = "fast";
    // Four ways to be bad: not XML, a required key left out, a word where a number belongs, and a
    // root that is no dictionary.
    const std::pair<std::string, std::string> files[] = {
        {"garbage.plist", "this is <not xml"},
        {"nomax.plist", plist(noMax)},
        {"badnumber.plist", plist(badNumber)},
        {"nodict.plist", "<plist><array/></plist>"},
    };
    for (const auto& [name, text] : files) {
        writeFile(name, text);
        RefPtr<ParticleEmitter> e = ParticleEmitter::create(name);
        // A second emitter from the same bad file, so that the single log line below proves the
        // fault is not reported again.
        RefPtr<ParticleEmitter> twice = ParticleEmitter::create(name);
        ASSERT_TRUE(e) << name;
        EXPECT_EQ(errorsMentioning(name), 1) << name;
        EXPECT_GT(e->getConfig().maxParticles, 0);
        EXPECT_LE(e->getConfig().maxParticles, 50);
        e->setPosition(384, 512);
        scene->addChild(e);
    }
    // A file that does not exist takes the same path: one line with its name, and a default
    // emitter that really emits once in the scene.
    RefPtr<ParticleEmitter> missing = ParticleEmitter::create("absent.plist");
    EXPECT_EQ(errorsMentioning("absent.plist"), 1);
    scene->addChild(missing);
    steps(30);
    EXPECT_GT(missing->getParticleCount(), 0);
    frame();
}

TEST_F(Particles, TextureProblemsAreLoggedByNameAndShownAsPlaceholder) {
    Keys k = basic();
    k["textureFileName"] = "gone.png";
    writeFile("gone.plist", plist(k));
    RefPtr<ParticleEmitter> e = ParticleEmitter::create("gone.plist");
    EXPECT_TRUE(e->getTexture()->isPlaceholder());
    EXPECT_EQ(errorsMentioning("gone.png"), 1);

    k["textureFileName"] = "junk.png";
    // Valid base64, but what it holds is neither compressed nor an image. Here the log names the
    // description, since the bad data lies in it; for a missing file it names the image.
    k["textureImageData"] = base64("not compressed, not a png");
    writeFile("junk.plist", plist(k));
    RefPtr<ParticleEmitter> j = ParticleEmitter::create("junk.plist");
    EXPECT_TRUE(j->getTexture()->isPlaceholder());
    EXPECT_EQ(errorsMentioning("junk.plist"), 1);
}

struct RangeCase {
    const char* key;
    const char* value;
    bool refused;  // the description is refused (the default effect and one line)
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.key << " = " << c.value; }

class OutOfRangeNumbers : public Particles, public ::testing::WithParamInterface<RangeCase> {};

// Whole-number keys far beyond the range of int read as any other unknown value (blend factor
// one, gravity mode, the particle cap); values that are no finite float refuse the description.
TEST_P(OutOfRangeNumbers, ReadAsUnknownValuesOrRefuseTheDescription) {
    const RangeCase c = GetParam();
    Keys k = basic();
    // Blend and mode start from values other than the fallbacks, so a fallback to One or to
    // gravity shows as a change.
    k["blendFuncSource"] = "770";
    k["blendFuncDestination"] = "1";
    k["emitterType"] = "1";
    k[c.key] = c.value;
    k["textureFileName"] = "dot.png";
    writeFile("range.plist", plist(k));
    RefPtr<ParticleEmitter> e = ParticleEmitter::create("range.plist");
    const ParticleConfig& cfg = e->getConfig();
    if (c.refused) {
        EXPECT_EQ(errorsMentioning("range.plist"), 1);
        // Refusing one number drops the whole description: the config read here belongs to the
        // default effect, not to the file with a single value replaced.
        EXPECT_LE(cfg.maxParticles, 50);
    } else {
        EXPECT_EQ(errorsMentioning(""), 0);
        const std::string key = c.key;
        if (key == "blendFuncSource") {
            EXPECT_EQ(cfg.blend, BlendFunc({BlendFunc::One, BlendFunc::One}));
        } else if (key == "emitterType") {
            EXPECT_EQ(cfg.mode, ParticleConfig::Mode::Gravity);
        } else if (key == "maxParticles") {
            EXPECT_EQ(cfg.maxParticles, 10000);
        }
    }
    // Checking the config is not enough: the emitter is also stepped and drawn, so that an odd
    // value which was accepted has to survive simulation and painting.
    e->setPosition(384, 512);
    scene->addChild(e);
    steps(3);
    frame();
}

// 1e30 fits a float but no int, so it is read and then treated as unknown or capped. 1e39 is past
// the largest float, about 3.4e38, and is refused like nan and inf. 2147483648 is one more than a
// 32-bit int holds. A hugely negative maximum has no usable reading and is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Values, OutOfRangeNumbers,
    ::testing::Values(RangeCase{"blendFuncSource", "1e30", false}, RangeCase{"blendFuncSource", "-1e30", false},
                      RangeCase{"blendFuncSource", "nan", true}, RangeCase{"blendFuncSource", "inf", true},
                      RangeCase{"blendFuncDestination", "-1e30", false},
                      RangeCase{"blendFuncDestination", "1e39", true}, RangeCase{"emitterType", "1e30", false},
                      RangeCase{"emitterType", "-1e30", false}, RangeCase{"emitterType", "2147483648", false},
                      RangeCase{"emitterType", "nan", true}, RangeCase{"emitterType", "-inf", true},
                      RangeCase{"maxParticles", "1e30", false}, RangeCase{"maxParticles", "-1e30", true},
                      RangeCase{"maxParticles", "nan", true}, RangeCase{"maxParticles", "inf", true}));

TEST_F(Particles, AnEmbeddedTextureOverTheSizeCapIsRefusedFromItsHeader) {
    // Real pixels just over the cap, and a forged header of 23000 × 23000 whose pixels would take
    // gigabytes: both give the placeholder and one line, and the effect still runs.
    const std::pair<std::string, std::string> images[] = {
        {"wide_star.png", pngBytes(9000, 1)},
        {"huge_star.png", forgedPng(23000, 23000)},
        // Within the side cap: what a 3.5 KB description could embed to take 256 MB.
        {"square_star.png", forgedPng(8000, 8000)},
    };
    for (const auto& [name, png] : images) {
        Keys k = basic();
        k["textureFileName"] = name;  // not a file: only the data carries it
        k["textureImageData"] = base64(gzip(png));
        // A description of its own for each (a description is read once per run).
        const std::string description = "big-" + name + ".plist";
        writeFile(description, plist(k));
        Trace::instance().clear();
        // Errors are logged once per name, so both the trace and that memory are emptied before
        // each image. The count of one below then belongs to this image alone.
        resetEngineErrorsOnce();
        RefPtr<ParticleEmitter> e = ParticleEmitter::create(description);
        ASSERT_TRUE(e->getTexture()) << name;
        EXPECT_TRUE(e->getTexture()->isPlaceholder()) << name;
        EXPECT_EQ(errorsMentioning(""), 1) << name;
        EXPECT_EQ(errorsMentioning("image too large: " + name), 1) << name;
        e->setPosition(384, 512);
        scene->addChild(e);
    }
    steps(10);
    frame();
}

TEST_F(Particles, EmbeddedDataThatInflatesBeyondTheBoundIsRefused) {
    // 80 MB of zeros in 80 KB: more than any texture, so inflating stops at the bound.
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string bomb;
    char out[1 << 16];
    for (int mb = 0; mb < 80; ++mb) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        zs.avail_in = uInt(zeros.size());
        // Z_FINISH goes with the last megabyte alone, so that the 80 pieces make one gzip stream
        // and not many.
        const int flush = mb == 79 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means zlib may hold more, so it is called again until some room is
        // left over.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(out);
            zs.avail_out = sizeof out;
            deflate(&zs, flush);
            bomb.append(out, sizeof out - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    // Makes sure the compressed data is small, so that the refusal can only come from the size it
    // inflates to.
    ASSERT_LT(bomb.size(), size_t(200) << 10);
    EXPECT_FALSE(inflateData(bomb));

    Keys k = basic();
    k["textureFileName"] = "bomb.png";
    k["textureImageData"] = base64(bomb);
    writeFile("bomb.plist", plist(k));
    RefPtr<ParticleEmitter> e = ParticleEmitter::create("bomb.plist");
    EXPECT_TRUE(e->getTexture()->isPlaceholder());
    EXPECT_EQ(errorsMentioning("unreadable texture data in particle description bomb.plist"), 1);
    EXPECT_EQ(errorsMentioning(""), 1);
}

TEST_F(Particles, TextureNamesThatLeaveTheAssetFolderAreNeverOpened) {
    // The asset folder is a folder of its own here, with a real image just outside it and links
    // inside that point at that image.
    namespace fs = std::filesystem;
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "fx");
    // Files are still written relative to the test's own folder, hence the "assets/" before names
    // from here on, while the engine looks names up inside the asset folder.
    FileUtils::instance().setAssetDir(assets.string());
    writeSolidPng("assets/dot.png", 8, 8, 1, 1, 1);
    writeSolidPng("outside.png", 8, 8, 0, 1, 0);
    fs::create_symlink(dir / "outside.png", assets / "link.png");
    fs::create_symlink(dir / "outside.png", assets / "fx" / "beside_link.png");
    // Four ways out: up one folder, up through a real subfolder, an absolute path, and a link that
    // lies inside but points outside.
    const std::string names[] = {"../outside.png", "fx/../../outside.png", (dir / "outside.png").string(), "link.png"};
    int n = 0;
    for (const std::string& name : names) {
        Keys k = basic();
        k["textureFileName"] = name;
        const std::string file = "fx/escape" + std::to_string(n++) + ".plist";
        writeFile("assets/" + file, plist(k));
        RefPtr<ParticleEmitter> e = ParticleEmitter::create(file);
        // Loaded twice: the second emitter shares the placeholder and adds no second line to the
        // log.
        RefPtr<ParticleEmitter> again = ParticleEmitter::create(file);
        ASSERT_TRUE(e->getTexture()) << name;
        EXPECT_TRUE(e->getTexture()->isPlaceholder()) << name;
        EXPECT_EQ(again->getTexture(), e->getTexture()) << name;
        EXPECT_EQ(errorsMentioning("texture outside the asset folder: " + name), 1) << name;
    }
    // One line for each of the four names and nothing else, so none of them also reported a
    // missing file.
    EXPECT_EQ(errorsMentioning(""), int(std::size(names)));

    // A link beside the description is not followed out either: the name is a missing image.
    Keys link = basic();
    link["textureFileName"] = "beside_link.png";
    writeFile("assets/fx/link.plist", plist(link));
    EXPECT_TRUE(ParticleEmitter::create("fx/link.plist")->getTexture()->isPlaceholder());
    EXPECT_EQ(errorsMentioning("beside_link.png"), 1);

    // With embedded data a refused name is a missing file: the data is used.
    Keys k = basic();
    k["textureFileName"] = "../outside.png";
    k["textureImageData"] = base64(gzip(pngBytes(12, 6)));
    writeFile("assets/fx/embedded.plist", plist(k));
    RefPtr<ParticleEmitter> e = ParticleEmitter::create("fx/embedded.plist");
    EXPECT_FALSE(e->getTexture()->isPlaceholder());
    EXPECT_EQ(e->getTexture()->size(), Size(12, 6));
    // Two more lines than before: one for the link beside the description and one for the refused
    // name here, which is logged even though the embedded data supplies the image.
    EXPECT_EQ(errorsMentioning(""), int(std::size(names)) + 2);

    // Names that only pass through a folder, and a file beside the description, still load.
    writeSolidPng("assets/fx/beside.png", 4, 4, 1, 1, 1);
    // "fx/../dot.png" comes back to the asset folder, so steps up are judged by where the path
    // ends. "beside.png" has no folder in its name and is found next to the description in fx.
    for (const std::string name : {"fx/../dot.png", "beside.png"}) {
        Keys inside = basic();
        inside["textureFileName"] = name;
        writeFile("assets/fx/inside.plist", plist(inside));
        TextureCache::instance().clear();
        RefPtr<ParticleEmitter> ok = ParticleEmitter::create("fx/inside.plist");
        EXPECT_FALSE(ok->getTexture()->isPlaceholder()) << name;
    }
    EXPECT_EQ(errorsMentioning(""), int(std::size(names)) + 2);
}

TEST(ParticleData, Base64AndInflateRoundTrip) {
    // Holds bytes below 32 and 0xff, so that treating the data as text or as signed characters
    // would show. Its 26 bytes also leave a short last group, which exercises the '=' padding.
    const std::string text = "particle texture bytes \x01\x02\xff";
    EXPECT_EQ(decodeBase64(base64(text)), text);
    EXPECT_EQ(inflateData(gzip(text)), text);
    // Data without a compression header passes through unchanged, which lets a description embed a
    // plain image.
    EXPECT_EQ(inflateData("plain"), "plain");
    EXPECT_FALSE(decodeBase64("abc$"));
    std::string corrupt = gzip(text);
    corrupt[corrupt.size() / 2] ^= 0x5A;
    // Besides the flipped byte, the cut takes most of the 8-byte gzip trailer, so the stream can
    // never reach its proper end.
    corrupt.resize(corrupt.size() - 6);
    EXPECT_FALSE(inflateData(corrupt));
}

}  // namespace

TEST_F(Particles, EachDescriptionIsReadOncePerRunAndAnOversizedOneNotAtAll) {
    // Read once: the file changed after the first emitter does not change the next one's effect.
    Keys k = basic();
    writeFile("once.plist", plist(k));
    RefPtr<ParticleEmitter> first = ParticleEmitter::create("once.plist");
    k["maxParticles"] = "7";
    writeFile("once.plist", plist(k));
    RefPtr<ParticleEmitter> again = ParticleEmitter::create("once.plist");
    EXPECT_EQ(first->getConfig().maxParticles, 20);
    // Still 20 although the file now says 7: the second emitter uses what was read the first time.
    EXPECT_EQ(again->getConfig().maxParticles, 20);

    // Over the cap (a sparse file of 8 GB, and one just past 4 MiB of comment): never read, one
    // line naming it, the built-in effect in its place.
    for (const auto& [name, bytes] : {std::pair<std::string, std::uintmax_t>{"huge.plist", 8ULL << 30},
                                      {"commented.plist", (4ULL << 20) + 1}}) {
        // The text is a good description followed by an open comment, so its beginning alone gives
        // no cause for refusal and the size has to be the reason.
        writeFile(name, plist(basic()) + "<!--");
        // Lengthens the file without writing data, so 8 GB cost next to nothing on file systems
        // with sparse files. The other size is 4194305 bytes, one past the cap.
        std::filesystem::resize_file(dir / name, bytes);
        RefPtr<ParticleEmitter> e = ParticleEmitter::create(name);
        RefPtr<ParticleEmitter> twice = ParticleEmitter::create(name);
        ASSERT_TRUE(e);
        EXPECT_EQ(errorsMentioning("particle description too large: " + name), 1) << name;
        EXPECT_LE(e->getConfig().maxParticles, 50);
        e->setPosition(384, 512);
        scene->addChild(e);
    }
    steps(3);
}
