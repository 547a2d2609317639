#include "engine/runner/EngineReset.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Texture.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "engine/platform/RenderingView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleEmitter.h"

namespace engine {

void resetEngine() {
    // The scene graph first: nodes leaving may still call into the services below.
    Director::instance().reset();
    Renderer::instance().reset();

    AdsPlugin::instance().reset();
    RatePlugin::instance().reset();
    HostEnvironment::instance().clear();
    setMessageBoxHandler(nullptr);
    setOpenURLHandler(nullptr);

    AudioEngine::instance().reset();
    TextureCache::instance().clear();
    FontCache::instance().clear();
    resetEngineErrorsOnce();

    // What the scenes and services did on the way out is still written; the defaults set next
    // are not anyone's doing.
    Trace& trace = Trace::instance();
    trace.setOutput(nullptr);
    trace.setDigesting(false);
    GameClock::set(0);

    FileUtils& files = FileUtils::instance();
    files.setAssetDir(FileUtils::kDefaultAssetDir);
    files.setWritablePath(FileUtils::kDefaultWritablePath);
    RenderingView::setPlatformFrameSize(RenderingView::kDefaultFrameSize);
    RenderingView::setSurfaceAttributes(SurfaceAttributes{});
    seedSharedRandomEngine(kResetSeed);
    ParticleEmitter::resetSeeds();
    ParticleEmitter::forgetDescriptions();

    trace.setRecording(true);
    trace.clear();
}

}  // namespace engine
