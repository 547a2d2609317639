#include "fuzz/FuzzTargets.h"

#include <cmath>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/graphics/Texture.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/Runner.h"
#include "engine/runner/Script.h"
#include "engine/scene/ParticleConfig.h"
#include "engine/scene/ParticleEmitter.h"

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
    static bool once = [] {
        engine::Trace::instance().setRecording(false);
        engine::Trace::instance().setOutput(nullptr);
        return true;
    }();
    (void)once;
    engine::FileUtils::instance().setAssetDir(assetDir());
    engine::TextureCache::instance().clear();
    engine::resetEngineErrorsOnce();
}

std::string text(const std::uint8_t* data, std::size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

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
        for (engine::Vec2 p : {c.point, c.to})
            check(std::fabs(p.x) <= engine::kMaxPointCoordinate && std::fabs(p.y) <= engine::kMaxPointCoordinate,
                  "points within the stated range");
        last = c.t;
    }
    check(s.defaultUntil() >= last, "the default end after the last line");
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
    {
        std::ofstream out(assetDir() + "/fuzz.png", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    engine::RefPtr<engine::Texture> t = engine::TextureCache::instance().get("fuzz.png");
    check(t != nullptr, "an image or the placeholder");
    check(t->size().width >= 1 && t->size().width <= 8192 && t->size().height >= 1 && t->size().height <= 8192 &&
              double(t->size().width) * t->size().height <= 4096.0 * 4096.0,
          "a size within the limits");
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

Target targetNamed(const std::string& name) {
    if (name == "script") return script;
    if (name == "particles") return particles;
    if (name == "png") return png;
    if (name == "command-line") return commandLine;
    return nullptr;
}

}  // namespace fuzz
