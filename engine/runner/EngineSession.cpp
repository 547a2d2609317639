#include "engine/runner/EngineSession.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Ads.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "engine/platform/JvmHost.h"
#include "engine/platform/RenderingView.h"
#include "engine/platform/ReplaceFile.h"
#include "engine/runner/EngineReset.h"
#include "engine/runner/GameHooks.h"
#include "engine/runner/Paths.h"
#include "engine/runner/WindowHooks.h"
#include "engine/scene/Director.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool g_sessionOpen = false;

struct NoHost : HostBackend {
    std::optional<HostMethod> findStaticMethod(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

// The ad banner is a view over the game's: it sees every touch before the game does, in the
// frame's pixels it lies over.
void installBannerTouches() {
    Director::instance().setTouchFilter([](TouchPhase phase, int id, Vec2 location) {
        using Phase = AdsPlugin::TouchPhase;
        const Phase p = phase == TouchPhase::Began ? Phase::Began : phase == TouchPhase::Moved ? Phase::Moved : Phase::Ended;
        return AdsPlugin::instance().takeTouch(p, id, Director::instance().convertToUI(location));
    });
}

std::string makeTempDir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string templ = (base / "corvalis-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot create a temporary writable folder in " + base.string());
    return templ;
}

}  // namespace

EngineSession::EngineSession(const SessionOptions& o, const WindowHooks& hooks) {
    if (g_sessionOpen) throw std::logic_error("only one Session may exist at a time");
    if (o.host == HostKind::Jvm) {
        // Before anything is set up, so that a failure leaves nothing behind.
        const std::string jar = o.hostJar.empty() ? defaultHostJar() : o.hostJar;
        std::error_code ec;
        if (!jvmHostBuiltIn()) throw HostUnavailable("this build has no Java host (no JDK was found when it was configured)");
        if (jar.empty()) throw HostUnavailable("no host jar (looked in " + executableDir() + "/../java and " +
                                               executableDir() + "/../share/corvalis)");
        if (!fs::is_regular_file(jar, ec)) throw HostUnavailable("no host jar " + jar);
        if (std::string why; !startJvm(jar, &why)) throw HostUnavailable(why);
        // A jar without the host class (empty, cut, not a jar) would leave every host call failing.
        std::string cls = o.hostClass;
        if (std::string why; !jvmClassLoads(cls, &why)) {
            for (char& c : cls) c = c == '/' ? '.' : c;
            throw HostUnavailable("the host jar " + jar + " holds no class " + cls + " (" + why + ")");
        }
    }
    const std::string writable = o.writable.empty() ? makeTempDir() : o.writable;
    if (o.writable.empty()) tempWritable_ = writable;
    g_sessionOpen = true;

    resetEngine();
    installBannerTouches();
    AdsPlugin::instance().configure(gameManifest().adPlacements);
    AdsPlugin::instance().setMode(o.ads);
    AdsPlugin::instance().setNetwork(o.network);
    installHostMethods(o, hooks, writable);

    FileUtils& files = FileUtils::instance();
    files.setAssetDir(o.assets.empty() ? defaultAssetDir() : o.assets);
    files.setWritablePath(writable);
    // A capture cut short by a killed run left its temporary file; no one else removes it.
    removeStaleTemporaries(writable);
    RenderingView::setPlatformFrameSize(o.frame);
    Trace::instance().clear();  // the set-up above is not the game's doing
    // After the clear: a missing audio device is the platform's news, and the trace keeps it.
    AudioEngine::instance().useRealOutput(o.sound);
    seedSharedRandomEngine(o.seed);
    resetGameGlobals();
}

EngineSession::~EngineSession() {
    resetEngine();
    if (!tempWritable_.empty()) {
        std::error_code ec;
        fs::remove_all(tempWritable_, ec);
    }
    g_sessionOpen = false;
}

void EngineSession::installHostMethods(const SessionOptions& o, const WindowHooks& hooks, const std::string& writable) {
    HostEnvironment& env = HostEnvironment::instance();
    const std::string& cls = o.hostClass;
    if (o.host == HostKind::Jvm) {
        JvmHostConfig config{cls, writable, o.withoutHostMethods, [&hooks] { hooks.exitPrompt(); },
                             [&hooks](const std::string& path) { hooks.share(path); }};
        std::string why;
        std::shared_ptr<HostBackend> backend = makeJvmHost(std::move(config), &why);
        // Without a back end (not expected: the machine was started above) no lookup succeeds.
        if (!backend) engineError("host: " + why);
        env.setBackend(backend ? std::move(backend) : std::make_shared<NoHost>());
        return;
    }
    // The host methods the game names in its manifest, each doing its duty on the desktop.
    for (const HostMethodSpec& m : gameManifest().hostMethods) {
        switch (m.duty) {
            case HostDuty::ExitPrompt:
                // Headless the host call itself (traced) is all there is.
                env.registerStaticMethod(cls, m.name, m.signature,
                                         [&hooks](const std::optional<std::string>&) { hooks.exitPrompt(); });
                break;
            case HostDuty::ShareImage:
                // The host reads the image from the writable folder by name.
                env.registerStaticMethod(cls, m.name, m.signature, [&hooks](const std::optional<std::string>& name) {
                    hooks.share(FileUtils::instance().getWritablePath() + name.value_or(""));
                });
                break;
        }
    }
    for (const std::string& m : o.withoutHostMethods) env.removeStaticMethod(m);
}

}  // namespace engine
