/*
 * Turns the XML text of a particle effect into a ParticleConfig and finds or builds the texture
 * that belongs to it. The property list is flattened into a map of strings, which Reader converts
 * field by field, using a default for an absent key and remembering the first bad value; parse
 * looks at that record once, at the end. Textures take a separate path: cache, then named file,
 * then embedded text that is decoded, inflated and read as PNG, then a placeholder. The shared
 * TextureCache joins the calls, since what one call stores under a key the next one returns.
 */
#include "engine/scene/ParticleConfig.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include <tinyxml2.h>
#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

using Values = std::map<std::string, std::string>;

// The <dict> of a property list: key → text of its value (<true/> and <false/> as words).
bool readDict(const tinyxml2::XMLElement* dict, Values& out, std::string* error) {
    // Elements are taken in pairs: e is the key, v its value, and e = v plus the loop's own step
    // moves past both. A repeated key keeps its last value, and a nested dictionary is stored as
    // empty text because it has no text of its own.
    for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) != "key") {
            if (error) *error = std::string("expected <key>, found <") + e->Name() + ">";
            return false;
        }
        const tinyxml2::XMLElement* v = e->NextSiblingElement();
        if (!v) {
            if (error) *error = std::string("key ") + (e->GetText() ? e->GetText() : "") + " has no value";
            return false;
        }
        const std::string kind = v->Name();
        const std::string key = e->GetText() ? e->GetText() : "";
        // These two elements are empty, so the element's name is stored as the value; flag()
        // compares against these words.
        if (kind == "true" || kind == "false") out[key] = kind;
        else out[key] = v->GetText() ? v->GetText() : "";
        e = v;
    }
    return true;
}

// Descriptions store blend factors as OpenGL's numeric constants. An unknown number, including one
// that integer() clamped, becomes One and does not fail the parse.
BlendFunc::Factor glFactor(int gl) {
    switch (gl) {
        case 0: return BlendFunc::Zero;
        case 1: return BlendFunc::One;
        case 0x300: return BlendFunc::SrcColor;
        case 0x301: return BlendFunc::OneMinusSrcColor;
        case 0x302: return BlendFunc::SrcAlpha;
        case 0x303: return BlendFunc::OneMinusSrcAlpha;
        case 0x304: return BlendFunc::DstAlpha;
        case 0x305: return BlendFunc::OneMinusDstAlpha;
        case 0x306: return BlendFunc::DstColor;
        case 0x307: return BlendFunc::OneMinusDstColor;
        default: return BlendFunc::One;
    }
}

// Typed access to the map, which is held by reference and must outlive the reader. A bad value
// does not stop the reading: the getter returns its default and the failure is kept, so a caller
// can read everything and test ok() once.
class Reader {
public:
    Reader(const Values& v, std::string* error) : values_(v), error_(error) {}
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    float number(const std::string& key, float otherwise) {
        auto it = values_.find(key);
        if (it == values_.end()) return otherwise;
        // Surrounding white space is the XML's layout; the number itself is decimal and reads
        // the same in every locale.
        const std::string& raw = it->second;
        // For " 12\n" b is 1 and e is 2, so two characters are parsed. Text that is empty or all
        // white space gives npos, which has to be tested before substr, as substr would throw on
        // it.
        const size_t b = raw.find_first_not_of(" \n\t\r"), e = raw.find_last_not_of(" \n\t\r");
        double d = 0;
        if (b == std::string::npos || !parseFiniteNumber(std::string_view(raw).substr(b, e - b + 1), d)) {
            fail("key " + key + " is not a number: \"" + raw + "\"");
            return otherwise;
        }
        // Tested while still a double, because converting a value beyond float's range is
        // undefined: 1e39 is reported here and never reaches the cast.
        if (std::fabs(d) > FLT_MAX) {
            fail("key " + key + " is out of range: \"" + raw + "\"");
            return otherwise;
        }
        return float(d);
    }
    // A whole number: the value truncated, and clamped to the range of int (converting a float
    // beyond it is undefined), so a huge value reads as any other unknown one.
    int integer(const std::string& key, int otherwise) {
        // The value passes through float, so "770.9" gives 770, and whole numbers above 2^24 may
        // be rounded to a neighbour.
        const float v = number(key, float(otherwise));
        if (std::isnan(v)) return otherwise;
        if (v <= float(INT_MIN)) return INT_MIN;
        if (v >= float(INT_MAX)) return INT_MAX;  // float(INT_MAX) is 2^31, itself out of range
        return int(v);
    }
    // Takes the words as well as numbers: "1" is true and "0" false. Other text such as "yes" ends
    // in number(), which records the failure and leaves the default.
    bool flag(const std::string& key, bool otherwise) {
        auto it = values_.find(key);
        if (it == values_.end()) return otherwise;
        if (it->second == "true") return true;
        if (it->second == "false") return false;
        return number(key, otherwise ? 1 : 0) != 0;
    }
    std::string text(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }
    // Each channel falls back on its own, so a description may give only some of the four. The
    // braces fix the order of reading, so the first bad channel is the one reported.
    Color4F color(const std::string& prefix, Color4F otherwise) {
        return {number(prefix + "Red", otherwise.r), number(prefix + "Green", otherwise.g),
                number(prefix + "Blue", otherwise.b), number(prefix + "Alpha", otherwise.a)};
    }
    // Only the first reason is written; later failures, often consequences of it, leave the text
    // alone.
    void fail(const std::string& why) {
        if (ok_ && error_) *error_ = why;
        ok_ = false;
    }
    bool ok() const { return ok_; }

private:
    const Values& values_;
    std::string* error_;
    bool ok_ = true;
};

// Far beyond any effect on screen; keeps a typo from allocating millions of particles.
constexpr int kMaxParticlesCap = 10000;

}  // namespace

// Refuses text that is not XML, has no dictionary, lacks a positive maxParticles or holds a
// malformed number under a key read below. Keys that are not read here are ignored.
std::optional<ParticleConfig> ParticleConfig::parse(const std::string& xml, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        if (error) *error = std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "parse error");
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // A bare dictionary as root is accepted too. A plist without one leaves root null, which the
    // next test catches.
    if (root && std::string(root->Name()) == "plist") root = root->FirstChildElement("dict");
    if (!root || std::string(root->Name()) != "dict") {
        if (error) *error = "no property-list dictionary";
        return std::nullopt;
    }
    Values values;
    if (!readDict(root, values, error)) return std::nullopt;

    Reader r(values, error);
    ParticleConfig c;
    if (!r.has("maxParticles")) r.fail("no maxParticles");
    const int maxParticles = r.integer("maxParticles", 0);
    // The test sees the truncated number, so 0.5 is refused as 0. A value of 20000 passes and is
    // lowered to 10000 below.
    if (r.ok() && maxParticles < 1) r.fail("maxParticles must be at least 1");
    c.maxParticles = std::min(maxParticles, kMaxParticlesCap);
    c.duration = r.number("duration", -1);
    // A negative lifespan becomes 0, for which emissionRate() uses maxParticles itself as the rate
    // and so avoids dividing by zero.
    c.life = std::max(0.0f, r.number("particleLifespan", 1));
    c.lifeVar = r.number("particleLifespanVariance", 0);
    c.angle = r.number("angle", 90);
    c.angleVar = r.number("angleVariance", 0);
    c.sourcePosition = {r.number("sourcePositionx", 0), r.number("sourcePositiony", 0)};
    c.positionVar = {r.number("sourcePositionVariancex", 0), r.number("sourcePositionVariancey", 0)};
    c.startSize = r.number("startParticleSize", 16);
    c.startSizeVar = r.number("startParticleSizeVariance", 0);
    c.endSize = r.number("finishParticleSize", -1);
    c.endSizeVar = r.number("finishParticleSizeVariance", 0);
    c.startSpin = r.number("rotationStart", 0);
    c.startSpinVar = r.number("rotationStartVariance", 0);
    // The default is the start spin just read, so this must follow it: a description with only
    // rotationStart 45 holds its particles at 45 degrees.
    c.endSpin = r.number("rotationEnd", c.startSpin);
    c.endSpinVar = r.number("rotationEndVariance", 0);
    c.startColor = r.color("startColor", {1, 1, 1, 1});
    c.startColorVar = r.color("startColorVariance", {0, 0, 0, 0});
    c.endColor = r.color("finishColor", {1, 1, 1, 0});
    c.endColorVar = r.color("finishColorVariance", {0, 0, 0, 0});
    // When the keys are absent the pair is source alpha and one, which is additive blending
    // weighted by alpha.
    c.blend = {glFactor(r.integer("blendFuncSource", 0x302)), glFactor(r.integer("blendFuncDestination", 1))};
    c.mode = r.integer("emitterType", 0) == 1 ? Mode::Radius : Mode::Gravity;
    c.gravity = {r.number("gravityx", 0), r.number("gravityy", 0)};
    c.speed = r.number("speed", 0);
    c.speedVar = r.number("speedVariance", 0);
    c.radialAccel = r.number("radialAcceleration", 0);
    c.radialAccelVar = r.number("radialAccelVariance", 0);
    c.tangentialAccel = r.number("tangentialAcceleration", 0);
    c.tangentialAccelVar = r.number("tangentialAccelVariance", 0);
    c.rotationIsDir = r.flag("rotationIsDir", false);
    // The larger radius is the start, so particles travel inward: 100 to 0 over a life of 2
    // seconds is −50 per second.
    c.startRadius = r.number("maxRadius", 0);
    c.startRadiusVar = r.number("maxRadiusVariance", 0);
    c.endRadius = r.number("minRadius", 0);
    c.endRadiusVar = r.number("minRadiusVariance", 0);
    c.rotatePerSecond = r.number("rotatePerSecond", 0);
    c.rotatePerSecondVar = r.number("rotatePerSecondVariance", 0);
    c.textureFileName = r.text("textureFileName");
    c.textureImageData = r.text("textureImageData");
    // Any failure above discards the whole config, so a caller never receives one that is part
    // description and part defaults.
    if (!r.ok()) return std::nullopt;
    return c;
}

// Endless emission of 30 particles per second (30 over a life of 1), rising within 30 degrees of
// straight up while they shrink and fade. Fields not set here keep the struct's defaults.
ParticleConfig ParticleConfig::fallback() {
    ParticleConfig c;
    c.maxParticles = 30;
    c.duration = -1;
    c.life = 1;
    c.lifeVar = 0.25f;
    c.angle = 90;
    c.angleVar = 30;
    c.speed = 60;
    c.speedVar = 20;
    c.startSize = 16;
    c.startSizeVar = 4;
    c.endSize = 4;
    c.startColor = {1, 1, 1, 0.8f};
    c.endColor = {1, 1, 1, 0};
    c.blend = BlendFunc::ADDITIVE;
    return c;
}

// Gathers six bits per character and gives out a byte whenever eight are there. For "TQ==", T is
// 19 and Q is 16, so buffer is 1232 with 12 bits; shifted right by 4 that is 77, the letter M, and
// the four bits left over are dropped.
std::optional<std::string> decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        if (ch == '=') {
            padding = true;
            continue;
        }
        const size_t v = alphabet.find(ch);
        // After the first '=' only white space and further '=' may follow; more data means the
        // text is damaged or joined from two pieces.
        if (v == std::string::npos || padding) return std::nullopt;
        // Old bits are shifted out at the top, which is well defined for an unsigned type, and the
        // mask below removes those that remain.
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::optional<std::string> inflateData(const std::string& data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const bool gzip = data.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    // A zlib header has 8 (deflate) in its low four bits and, read as a big-endian pair, is a
    // multiple of 31: 0x789C is 30876, or 31 × 996. Raw PNG data starts with 0x89, fails both
    // tests and is passed through.
    const bool zlib = data.size() >= 2 && (bytes[0] & 0x0F) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
    if (!gzip && !zlib) return data;
    constexpr size_t kMaxOutput = size_t(64) << 20;  // no texture is bigger; stops a zip bomb
    z_stream zs{};
    // 15 is the largest window, and adding 32 makes zlib tell gzip from zlib headers by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(bytes);
    zs.avail_in = uInt(data.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Input that ends early makes inflate return an error once it can make no progress, so
        // truncated data ends the loop here too.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - zs.avail_out);
        // The code only serves to end the loop as a failure, even when the stream has just
        // finished. The output can pass the limit by one chunk at most.
        if (out.size() > kMaxOutput) rc = Z_MEM_ERROR;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

// The dot is drawn on the first call and shared from the cache afterwards. Its opacity falls from
// 1 at the centre to 0.6 at radius 8 and 0 at radius 16, so the corners stay clear.
RefPtr<Texture> defaultParticleTexture() {
    static const std::string kName = "<default particle>";
    TextureCache& cache = TextureCache::instance();
    if (cache.contains(kName)) return cache.get(kName);
    RefPtr<Texture> t = Texture::createBlank(32, 32, kName);
    cairo_t* cr = cairo_create(t->surface());
    cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before other code reads its pixels.
    cairo_surface_flush(t->surface());
    cache.add(kName, t);
    return t;
}

RefPtr<Texture> loadParticleTexture(const ParticleConfig& config, const std::string& descriptionFile) {
    TextureCache& cache = TextureCache::instance();
    const std::string& name = config.textureFileName;
    if (name.empty() && config.textureImageData.empty()) return defaultParticleTexture();
    FileUtils& files = FileUtils::instance();
    // A name leading out of the asset folder is never opened, nor cached under that name: the
    // description's texture is then its embedded data, or the placeholder.
    const bool refused = !name.empty() && !files.isInsideAssetDir(name);
    // Without a usable name the key comes from the description, for example
    // "fx/fire.plist#texture", so two descriptions with embedded data do not collide.
    const std::string key = name.empty() || refused ? descriptionFile + "#texture" : name;
    if (cache.contains(key)) return cache.get(key);

    if (refused) {
        engineErrorOnce("texture outside the asset folder: " + name + " (in particle description " + descriptionFile +
                        ")");
        if (config.textureImageData.empty()) {
            RefPtr<Texture> t = Texture::placeholder(key);
            cache.add(key, t);
            return t;
        }
    } else if (!name.empty()) {
        if (!files.fullPathForFilename(name).empty()) return cache.get(name);
        const size_t slash = descriptionFile.rfind('/');
        if (slash != std::string::npos) {
            // For "fx/fire.plist" and "spark.png" this is "fx/spark.png". The joined path is
            // checked again, since the earlier check covered the bare name only.
            const std::string beside = descriptionFile.substr(0, slash + 1) + name;
            if (files.isInsideAssetDir(beside) && !files.fullPathForFilename(beside).empty()) {
                RefPtr<Texture> t = cache.get(beside);
                // Also stored under the bare name, so the next effect that names it is answered by
                // the cache test above without a search.
                cache.add(name, t);
                return t;
            }
        }
        if (config.textureImageData.empty()) return cache.get(name);  // placeholder, logged by name
    }

    RefPtr<Texture> t;
    // A failure at either step, or in reading the PNG, leaves t null, and all three share the one
    // message below.
    if (auto raw = decodeBase64(config.textureImageData)) {
        if (auto png = inflateData(*raw)) {
            t = Texture::fromPngData(reinterpret_cast<const unsigned char*>(png->data()), png->size(), key);
        }
    }
    if (!t) {
        engineErrorOnce("unreadable texture data in particle description " + descriptionFile +
                        (name.empty() ? std::string() : " (" + name + ")"));
        t = Texture::placeholder(key);
    }
    // A placeholder is stored as well, so broken data is not decoded again for every emitter.
    cache.add(key, t);
    return t;
}

}  // namespace engine
