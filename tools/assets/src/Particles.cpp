// Particle descriptions in the common XML property-list format, each shaped for its use. Their
// textures are embedded (base64 of gzipped PNG), so a description is one self-contained file.
#include "Pack.h"
#include "Widgets.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace assets {

namespace {

// Compresses the whole input with a single deflate call into a buffer sized beforehand, so there
// is no streaming loop. It throws when zlib cannot start or cannot finish. In describe it sits
// between texturePng and base64.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // windowBits 15 + 16 writes a gzip header; its time stamp stays 0, so the output is reproducible.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    // deflateBound gives the worst-case size for the settings just passed to deflateInit2, so it
    // has to come after that call. The 32 bytes on top are slack. With a smaller buffer the single
    // deflate call below could run out of room.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    // z_stream takes a non-const input pointer by default. The cast only satisfies that type,
    // since deflate reads the input and does not write to it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH says that all the input is present, so success is Z_STREAM_END. Z_OK would mean
    // that output is still pending, which the check below treats as a failure.
    const int rc = deflate(&zs, Z_FINISH);
    // Ends the stream before rc is tested, so zlib's internal state is freed on the throwing path
    // too.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip failed");
    // Cuts the worst-case buffer down to the bytes really written. total_out is a field of zs
    // itself and can still be read after deflateEnd.
    out.resize(zs.total_out);
    return out;
}

// Encodes three bytes at a time as four characters, with no line breaks. Empty input gives an
// empty string.
std::string base64(const std::vector<uint8_t>& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // Packs up to three bytes into 24 bits, first byte highest, with zeros for bytes past the
        // end. The two bytes 4D 61 give n = 0x4D6100, whose 6-bit groups are 19, 22, 4 and 0,
        // written as "TWE=".
        const uint32_t n = (uint32_t(in[i]) << 16) | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0) |
                           (i + 2 < in.size() ? uint32_t(in[i + 2]) : 0);
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        // Padding depends on the bytes present, not on the group's value: a group of zero from
        // real data must give 'A', and only a missing byte gives '='.
        out += i + 1 < in.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[n & 63] : '=';
    }
    return out;
}

// Textures are white (or nearly): the descriptions' colours tint them.
enum class Texture { Sparkle, Star, Dot, Bubble, Droplet };

// Draws one 32 x 32 texture and returns it as PNG bytes. The switch has no default, so a new
// Texture value needs its own case or its image is encoded with nothing drawn on it.
std::vector<uint8_t> texturePng(Texture t) {
    Image img(32, 32);
    cairo_t* cr = img.cr();
    switch (t) {
    case Texture::Sparkle:
        glow(cr, 16, 16, 14, hex(0xFFFFFF, 0.7));
        star(cr, 16, 16, 15, 3, 4, -M_PI / 2);
        fillWith(cr, hex(0xFFFFFF));
        break;
    case Texture::Star:
        star(cr, 16, 16, 15, 6.5, 5, -M_PI / 2);
        fillWith(cr, hex(0xFFFFFF));
        break;
    case Texture::Dot:
        glow(cr, 16, 16, 16, hex(0xFFFFFF));
        break;
    case Texture::Bubble:
        circle(cr, 16, 16, 14);
        fillRadial(cr, 16, 16, 14, hex(0xFFFFFF, 0.05), hex(0xFFFFFF, 0.35));
        circle(cr, 16, 16, 14);
        // The rim is centred on radius 14 and 2 wide, so it reaches radius 15 and leaves one pixel
        // to the image's edge.
        strokeWith(cr, hex(0xFFFFFF, 0.9), 2);
        circle(cr, 11, 11, 3.5);
        fillWith(cr, hex(0xFFFFFF));
        break;
    case Texture::Droplet:
        // The outline starts and ends at the tip (16, 3) and mirrors itself about x = 16. Image y
        // grows downward, so the tip points up and the round belly rests at y 30.
        cairo_move_to(cr, 16, 3);
        cairo_curve_to(cr, 22, 13, 26, 18, 26, 22);
        cairo_curve_to(cr, 26, 28, 21, 30, 16, 30);
        cairo_curve_to(cr, 11, 30, 6, 28, 6, 22);
        cairo_curve_to(cr, 6, 18, 10, 13, 16, 3);
        fillWith(cr, hex(0xFFFFFF));
        break;
    }
    return img.png();
}

// Holds either a colour or a variance per channel. The effects below keep base plus variance at 1
// or less, and base minus variance at 0 or more.
struct Color {
    double r, g, b, a;
};

// The values of one description; every key the format knows is written.
struct Effect {
    // The fields' order matters: addParticles fills them with designated initializers, which must
    // follow declaration order. Fields left out take their default, or zero if none is given. With
    // life this also sets the emission rate: the bubbles' 36 particles over 9 seconds make 4 per
    // second.
    int maxParticles;
    double duration;  // -1: for ever
    // Seconds. Each effect keeps lifeVar below life, so even the shortest-lived particle has a
    // positive life: 0.45 less 0.15 is 0.3 for the pimple splash.
    double life, lifeVar;
    // 90 is up and 270 is down. A variance of 180 spreads to both sides and so covers the full
    // circle, which makes a burst in all directions.
    double angle, angleVar;  // degrees, counter-clockwise from +x
    double speed, speedVar;
    // Negative y pulls down, as for the falling sparkles, and the steam's positive 25 lifts it.
    double gravityX, gravityY;
    double radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // Half the width and height of the area where particles are born: 384 for the bubbles spans
    // 768 across.
    double posVarX, posVarY;
    double startSize, startSizeVar, endSize, endSizeVar;
    // Degrees at birth and at the end of life. A falling star goes from about 0 to about 540 in
    // some 5 seconds, one and a half turns.
    double spinStart = 0, spinStartVar = 0, spinEnd = 0, spinEndVar = 0;
    Color start, startVar, end, endVar;
    bool additive;
    Texture texture;
};

// Turns one Effect into the complete XML text. Values go in without escaping, which holds because
// they are numbers, fixed tags and base64, none of which contains a stray '<' or '&'.
std::string describe(const Effect& e) {
    // The sorting also makes the output independent of the order of the calls below. Setting a key
    // twice would keep the later value.
    std::map<std::string, std::string> keys;  // sorted, as property-list writers do
    auto real = [&](const std::string& k, double v) {
        char buf[64];
        // Four significant digits are enough for the values used here, the largest being 540. From
        // 10000 up the number would switch to exponent form and could lose digits: 12346 becomes
        // 1.235e+04.
        std::snprintf(buf, sizeof buf, "%.4g", v);
        keys[k] = std::string("<real>") + buf + "</real>";
    };
    auto integer = [&](const std::string& k, int v) { keys[k] = "<integer>" + std::to_string(v) + "</integer>"; };
    auto color = [&](const std::string& prefix, const Color& c) {
        real(prefix + "Red", c.r);
        real(prefix + "Green", c.g);
        real(prefix + "Blue", c.b);
        real(prefix + "Alpha", c.a);
    };
    real("angle", e.angle);
    real("angleVariance", e.angleVar);
    integer("blendFuncSource", 770);                            // source alpha
    // Adding makes overlapping particles brighten each other, which suits the sparkles. The other
    // choice covers what lies behind according to alpha.
    integer("blendFuncDestination", e.additive ? 1 : 771);      // one, or one minus source alpha
    real("duration", e.duration);
    real("emitterType", 0);                                     // gravity mode
    color("startColor", e.start);
    color("startColorVariance", e.startVar);
    color("finishColor", e.end);
    color("finishColorVariance", e.endVar);
    real("startParticleSize", e.startSize);
    real("startParticleSizeVariance", e.startSizeVar);
    real("finishParticleSize", e.endSize);
    real("finishParticleSizeVariance", e.endSizeVar);
    real("gravityx", e.gravityX);
    real("gravityy", e.gravityY);
    integer("maxParticles", e.maxParticles);
    // The radius keys, and rotatePerSecond further down, belong to the emitter mode not chosen
    // above, so they are written as 0.
    real("maxRadius", 0);
    real("maxRadiusVariance", 0);
    real("minRadius", 0);
    real("minRadiusVariance", 0);
    real("particleLifespan", e.life);
    real("particleLifespanVariance", e.lifeVar);
    real("radialAcceleration", e.radialAccel);
    real("radialAccelVariance", e.radialAccelVar);
    real("rotatePerSecond", 0);
    real("rotatePerSecondVariance", 0);
    real("rotationStart", e.spinStart);
    real("rotationStartVariance", e.spinStartVar);
    real("rotationEnd", e.spinEnd);
    real("rotationEndVariance", e.spinEndVar);
    // The source stays at the origin and only its variance spreads the births, so the effect is
    // centred wherever its emitter is placed.
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("sourcePositionVariancex", e.posVarX);
    real("sourcePositionVariancey", e.posVarY);
    real("speed", e.speed);
    real("speedVariance", e.speedVar);
    real("tangentialAcceleration", e.tangentialAccel);
    real("tangentialAccelVariance", e.tangentialAccelVar);
    keys["textureFileName"] = "<string></string>";
    // The order is fixed: PNG, then gzip, then base64, and a reader undoes it backwards. The
    // texture is drawn anew for each description, even where two effects share one.
    keys["textureImageData"] = "<string>" + base64(gzip(texturePng(e.texture))) + "</string>";

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : keys) xml += "\t<key>" + k + "</key>\n\t" + v + "\n";
    xml += "</dict>\n</plist>\n";
    return xml;
}

// Used as an end variance: each particle then finishes on exactly the given end colour, so an end
// alpha of 0 fades them all out completely.
const Color kNone{0, 0, 0, 0};

}  // namespace

void addParticles(Pack& pack) {
    auto add = [&pack](const char* name, Effect e) {
        pack.file(name, [e] {
            const std::string xml = describe(e);
            return std::vector<uint8_t>(xml.begin(), xml.end());
        });
    };

    // A short burst of sparkles: item chosen, step done, play tapped. 0.15 s of emission at
    // 300 / 0.9 per second gives about 50 sparkles flying out and falling.
    add("toolComplete.plist", {.maxParticles = 300, .duration = 0.15, .life = 0.9, .lifeVar = 0.3, .angle = 90,
                               .angleVar = 180, .speed = 260, .speedVar = 90, .gravityX = 0, .gravityY = -320,
                               .posVarX = 10, .posVarY = 10, .startSize = 34, .startSizeVar = 12, .endSize = 8,
                               .endSizeVar = 4, .spinStart = 0, .spinStartVar = 180, .spinEnd = 360, .spinEndVar = 180,
                               .start = {1, 0.75, 0.9, 1}, .startVar = {0, 0.25, 0.1, 0}, .end = {1, 0.95, 0.6, 0},
                               .endVar = kNone, .additive = true, .texture = Texture::Sparkle});
    // Endless soft twinkles around the title.
    add("starlight.plist", {.maxParticles = 40, .duration = -1, .life = 1.6, .lifeVar = 0.6, .angle = 90,
                            .angleVar = 180, .speed = 12, .speedVar = 8, .gravityX = 0, .gravityY = 0, .posVarX = 270,
                            .posVarY = 80, .startSize = 26, .startSizeVar = 10, .endSize = 0, .endSizeVar = 0,
                            .spinStart = 0, .spinStartVar = 45, .spinEnd = 90, .spinEndVar = 45,
                            .start = {1, 0.95, 0.8, 0.9}, .startVar = {0, 0.05, 0.2, 0.1}, .end = {1, 0.8, 0.95, 0},
                            .endVar = kNone, .additive = true, .texture = Texture::Sparkle});
    // Stars falling from the top edge across the whole width, for four seconds.
    add("fallingstar.plist", {.maxParticles = 120, .duration = 4, .life = 5, .lifeVar = 1, .angle = 270,
                              .angleVar = 12, .speed = 170, .speedVar = 60, .gravityX = 0, .gravityY = -40,
                              .posVarX = 400, .posVarY = 10, .startSize = 34, .startSizeVar = 12, .endSize = 26,
                              .endSizeVar = 8, .spinStart = 0, .spinStartVar = 180, .spinEnd = 540, .spinEndVar = 180,
                              .start = {1, 0.85, 0.4, 1}, .startVar = {0, 0.15, 0.5, 0}, .end = {1, 0.6, 0.85, 0.6},
                              .endVar = {0, 0.2, 0.15, 0}, .additive = false, .texture = Texture::Star});
    // Bubbles rising from the bottom edge of the spa.
    add("bubbles.plist", {.maxParticles = 36, .duration = -1, .life = 9, .lifeVar = 2, .angle = 90, .angleVar = 8,
                          .speed = 90, .speedVar = 30, .gravityX = 0, .gravityY = 0, .tangentialAccel = 0,
                          .tangentialAccelVar = 8, .posVarX = 384, .posVarY = 0, .startSize = 30, .startSizeVar = 16,
                          .endSize = 40, .endSizeVar = 16, .start = {0.85, 0.95, 1, 0.9}, .startVar = {0.1, 0.05, 0, 0.1},
                          .end = {0.95, 0.85, 1, 0.3}, .endVar = kNone, .additive = false, .texture = Texture::Bubble});
    // A short, fast stream of water from the shower head, straight down onto the face (the shower
    // mirrors it). Its drops live briefly, so a moving shower leaves no water trailing behind its
    // head: what a player sees pours out of the head onto the face under it.
    add("Shower_Particle.plist", {.maxParticles = 220, .duration = -1, .life = 0.28, .lifeVar = 0.06, .angle = 268,
                                  .angleVar = 6, .speed = 420, .speedVar = 40, .gravityX = 0, .gravityY = -400,
                                  .posVarX = 12, .posVarY = 3, .startSize = 13, .startSizeVar = 4, .endSize = 9,
                                  .endSizeVar = 3, .start = {0.65, 0.85, 1, 0.95}, .startVar = {0.1, 0.1, 0, 0.05},
                                  .end = {0.8, 0.92, 1, 0.35}, .endVar = kNone, .additive = false,
                                  .texture = Texture::Droplet});
    // A small splash where a pimple pops.
    add("New_pimple.plist", {.maxParticles = 60, .duration = 0.12, .life = 0.45, .lifeVar = 0.15, .angle = 90,
                             .angleVar = 180, .speed = 110, .speedVar = 50, .gravityX = 0, .gravityY = -280,
                             .posVarX = 3, .posVarY = 3, .startSize = 9, .startSizeVar = 4, .endSize = 3, .endSizeVar = 1,
                             .start = {1, 0.95, 0.85, 1}, .startVar = {0, 0.05, 0.15, 0}, .end = {0.95, 0.45, 0.5, 0},
                             .endVar = kNone, .additive = false, .texture = Texture::Droplet});
    // Steam puffing out of the steamer's nozzle: dense and white at the nozzle, drifting up a
    // little and fading within about 60 points, so the cloud is seen where it comes out.
    add("steamParticle.plist", {.maxParticles = 90, .duration = -1, .life = 0.9, .lifeVar = 0.2, .angle = 90,
                                .angleVar = 20, .speed = 55, .speedVar = 15, .gravityX = 0, .gravityY = 10,
                                .posVarX = 5, .posVarY = 2, .startSize = 34, .startSizeVar = 8, .endSize = 76,
                                .endSizeVar = 16, .start = {1, 1, 1, 0.85}, .startVar = {0, 0, 0, 0.1},
                                .end = {0.95, 0.95, 1, 0}, .endVar = kNone, .additive = false, .texture = Texture::Dot});
    // A fine mist from the bottle's nozzle (the bottle turns it to point sideways, out of the
    // nozzle and onto the face beside it): visible from the nozzle on, spreading and fading within
    // about 110 points.
    add("smoke.plist", {.maxParticles = 120, .duration = -1, .life = 0.45, .lifeVar = 0.1, .angle = 90, .angleVar = 10,
                        .speed = 240, .speedVar = 40, .gravityX = 0, .gravityY = 0, .posVarX = 2, .posVarY = 2,
                        .startSize = 20, .startSizeVar = 4, .endSize = 60, .endSizeVar = 12,
                        .start = {0.88, 0.96, 1, 0.9}, .startVar = {0.05, 0.03, 0, 0.05}, .end = {0.95, 0.97, 1, 0},
                        .endVar = kNone, .additive = false, .texture = Texture::Dot});
}

}  // namespace assets
