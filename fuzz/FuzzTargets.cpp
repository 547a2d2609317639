#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <algorithm>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/audio/MixerBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Texture.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/EngineSession.h"
#include "engine/runner/GameHooks.h"
#include "engine/runner/Session.h"
#include "engine/runner/Runner.h"
#include "engine/runner/Script.h"
#include "engine/scene/ParticleConfig.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleEmitter.h"
#include "game/GameRegistration.h"
#include "game/app/AppShell.h"
#include "game/app/Globals.h"

// SDL keeps a few bytes of its own per thread it ran an audio device on, past the end of the
// process: not ours to free, and not what the MP3 target looks for.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace fuzz {

namespace {

// A bug found: abort, so that libFuzzer keeps the input and the replay test fails.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

// One empty asset folder for the whole process, the only thing the readers may open.
const std::string& assetDir() {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string* dir = [] {
        auto* templ = new std::string((std::filesystem::temp_directory_path() / "corvalis-fuzz-XXXXXX").string());
        check(mkdtemp(templ->data()) != nullptr, "a temporary asset folder");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(assetDir(), ec);
        });
        return templ;
    }();
    return *dir;
}

// Fresh caches and a quiet trace for every input: each one is judged on its own.
void freshEngine() {
    // Every time: a played script's session leaves the trace recording when it ends.
    engine::Trace::instance().setRecording(false);
    engine::Trace::instance().setOutput(nullptr);
    engine::FileUtils::instance().setAssetDir(assetDir());
    engine::TextureCache::instance().clear();
    engine::resetEngineErrorsOnce();
}

std::string text(const std::uint8_t* data, std::size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// The input as a file of the asset folder; its full path.
std::string writeAsset(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = assetDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

}  // namespace

int script(const std::uint8_t* data, std::size_t size) {
    const engine::Script s = engine::parseScript(text(data, size), "fuzz.script");
    if (!s.ok()) {
        check(s.error.rfind("fuzz.script:", 0) == 0, "an error names the script");
        return 0;
    }
    double last = 0;
    for (const engine::ScriptCommand& c : s.commands) {
        check(c.t >= last && c.t <= engine::kMaxGameSeconds, "times in order and within a day");
        check(c.endTime() <= engine::kMaxGameSeconds + 1e-6, "a drag ends within a day");
        last = c.t;
    }
    check(s.defaultUntil() >= last, "the default end after the last line");
    // A recording's header reads back from its own formatting as it was read.
    const std::string header = engine::formatHeader(s.header);
    const engine::Script again = engine::parseScript(header, "fuzz.script");
    check(again.ok() && engine::formatHeader(again.header) == header, "a header reads back the same");
    return 0;
}

int particles(const std::uint8_t* data, std::size_t size) {
    freshEngine();
    const auto config = engine::ParticleConfig::parse(text(data, size));
    if (!config) return 0;
    engine::RefPtr<engine::ParticleEmitter> e = engine::ParticleEmitter::createWithConfig(*config, "fuzz.plist");
    check(e && e->getTexture(), "an emitter with a texture");
    for (int i = 0; i < 30; ++i) e->update(1.0f / 60);
    check(e->getParticleCount() >= 0, "a particle count");
    return 0;
}

int png(const std::uint8_t* data, std::size_t size) {
    freshEngine();
    writeAsset("fuzz.png", data, size);
    engine::RefPtr<engine::Texture> t = engine::TextureCache::instance().get("fuzz.png");
    check(t != nullptr, "an image or the placeholder");
    check(t->size().width >= 1 && t->size().width <= 8192 && t->size().height >= 1 && t->size().height <= 8192,
          "a size within the limits");
    // Its pixels, decoded when first asked for, are of the size its header gave.
    cairo_surface_t* pixels = t->surface();
    check(pixels && cairo_image_surface_get_width(pixels) == int(t->size().width) &&
              cairo_image_surface_get_height(pixels) == int(t->size().height),
          "pixels of the image's size");
    return 0;
}

int commandLine(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += char(data[i]);
        }
    }
    args.push_back(arg);
    engine::RunOptions o;
    std::string error;
    if (!engine::parseCommandLine(args, o, error)) {
        check(!error.empty() && error.find('\n') == std::string::npos, "one line naming what is wrong");
        return 0;
    }
    check(error.empty(), "no message when the line is good");
    return 0;
}

namespace {

// What a played script may last, in game seconds: long enough for the title, the loading screen
// and an activity, short enough for thousands of runs a minute... of a core.
constexpr double kPlaySeconds = 20;
// A header's frame larger than this is played at the default frame: the frame's pixels are not
// what this target looks for, and a huge one would only be slow.
constexpr float kPlayMaxFramePixels = 2048.0f * 2048.0f;

// The game's globals, each within the range the game declares for it.
void checkGlobalsInRange() {
    const engine::Json globals = engine::globalsJson();
    for (const engine::GlobalRange& r : gameManifest().globalRanges) {
        const auto it = globals.find(r.name);
        if (it == globals.end() || !(it->is_number() || it->is_boolean())) continue;
        const double v = it->is_boolean() ? double(it->get<bool>()) : it->get<double>();
        check(v >= r.min && v <= r.max, "every global within its range");
    }
}

}  // namespace

int play(const std::uint8_t* data, std::size_t size) {
    const engine::Script s = engine::parseScript(text(data, size), "fuzz.script");
    if (!s.ok()) return 0;
    static const bool registered = (registerGame(), true);
    (void)registered;
    engine::SessionOptions o;
    o.assets = CORVALIS_FUZZ_ASSET_DIR;
    o.hostClass = AppActivityClassName;
    if (s.header.seed) o.seed = *s.header.seed;
    if (s.header.network) o.network = *s.header.network;
    if (s.header.frame && s.header.frame->width * s.header.frame->height <= kPlayMaxFramePixels) o.frame = *s.header.frame;
    engine::Session h(o);
    engine::Trace::instance().setRecording(false);
    h.start(&Corvalis_NativeStart);
    const double end = std::min(s.defaultUntil(), kPlaySeconds);
    using V = engine::ScriptCommand::Verb;
    for (const engine::ScriptCommand& c : s.commands) {
        if (c.t > end || c.verb == V::Quit) break;
        h.advanceBefore(c.t);
        if (engine::Director::instance().isQuitRequested()) break;
        // Lines that would write files or answer a dialog are left out: only input is played.
        engine::playInput(c, h);
    }
    if (!engine::Director::instance().isQuitRequested()) h.advanceTo(end);
    check(h.now() <= end + 1e-6, "the run ends at its bound");
    checkGlobalsInRange();
    return 0;
}

int font(const std::uint8_t* data, std::size_t size) {
    freshEngine();
    engine::FontCache::instance().clear();
    writeAsset("fuzz.ttf", data, size);
    cairo_font_face_t* face = engine::FontCache::instance().face("fuzz.ttf");
    check(face != nullptr, "a face, or the fallback");
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithTTF("Corvalis 0123 \xC3\x84\xC3\x96 \xF0\x9F\x98\x8C wraps here", "fuzz.ttf", 28,
                                     {120, 0}, engine::TextHAlignment::CENTER);
    check(label != nullptr, "a label in any font");
    check(!label->getLines().empty(), "text laid out in lines");
    // The glyphs drawn, as a label draws them.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 48);
    cairo_t* cr = cairo_create(s);
    cairo_scaled_font_t* scaled = engine::FontCache::scaledFont(face, 28);
    cairo_set_scaled_font(cr, scaled);
    cairo_move_to(cr, 4, 36);
    cairo_show_text(cr, "Ag\xC3\x96");
    cairo_scaled_font_destroy(scaled);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return 0;
}

int mp3(const std::uint8_t* data, std::size_t size) {
    // One back end on the dummy device for the whole process: SDL loses a few bytes of its own
    // each time a device is opened and closed.
    static engine::MixerBackend* backend = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        engine::MixerBackend* b = engine::MixerBackend::open(&error).release();
        check(b != nullptr, "the dummy audio device opens");
        b->setEffectsVolume(0);
        b->setMusicVolume(0);
        return b;
    }();
    freshEngine();
    const std::string path = writeAsset("fuzz.mp3", data, size);
    // As an effect (decoded whole), then let go so that the next input is read afresh; as music.
    backend->playEffect(1, path, false, 1, 0, 1);
    (void)backend->isEffectPlaying(1);
    backend->stopAllEffects();
    backend->unloadEffect(path);
    backend->playMusic(path, false);
    backend->stopMusic();
    return 0;
}

Target targetNamed(const std::string& name) {
    if (name == "script") return script;
    if (name == "particles") return particles;
    if (name == "png") return png;
    if (name == "command-line") return commandLine;
    if (name == "play") return play;
    if (name == "font") return font;
    if (name == "mp3") return mp3;
    return nullptr;
}

}  // namespace fuzz
