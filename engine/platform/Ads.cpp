/*
 * Keeps a few flags per ad placement and moves them along with game time: request marks a
 * placement as wanted, update turns that into available once the load time has passed, and show
 * spends a full-screen or rewarded ad, while a banner stays loaded. What is on screen is worked
 * out at each query from those flags, the network switch and the full-screen end time. Loading
 * advances only through update. The rating prompt at the end is separate and shares only the
 * tracing.
 */
#include "engine/platform/Ads.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/Application.h"
#include "engine/platform/RenderingView.h"

namespace engine {

namespace {

// Calls that concern no placement, such as init, pass an empty name and are traced with null.
Json placementField(const std::string& name) { return name.empty() ? Json(nullptr) : Json(name); }

void traceCall(const char* op, const std::string& placement, const char* outcome = nullptr) {
    Json fields = {{"op", op}, {"placement", placementField(placement)}};
    if (outcome) fields["outcome"] = outcome;
    Trace::instance().emit("ad", std::move(fields));
}

}  // namespace

AdsPlugin& AdsPlugin::instance() {
    // Never deleted, so the instance stays valid while other static objects are destroyed at exit.
    static AdsPlugin* plugin = new AdsPlugin();
    return *plugin;
}

// The plug-in's configuration: which placement is which kind of ad.
AdsPlugin::Kind AdsPlugin::kindOf(const std::string& name) const {
    for (const AdPlacement& p : configured_)
        if (p.name == name) {
            switch (p.kind) {
                case AdKind::Banner: return Kind::Banner;
                case AdKind::FullScreen: return Kind::FullScreen;
                case AdKind::Rewarded: return Kind::Rewarded;
            }
        }
    return Kind::Unknown;
}

// Adds an entry the first time a name is used. The kind is fixed at that moment, so configure has
// to come first. Adding can move the entries in memory, so a returned reference must not be kept
// across a call that may add another.
AdsPlugin::Placement& AdsPlugin::placement(const std::string& name) {
    for (Placement& p : placements_)
        if (p.name == name) return p;
    Placement p;
    p.name = name;
    p.kind = kindOf(name);
    placements_.push_back(p);
    return placements_.back();
}

// Looks up without adding, so that a const query leaves the list as it is.
const AdsPlugin::Placement* AdsPlugin::find(const std::string& name) const {
    for (const Placement& p : placements_)
        if (p.name == name) return &p;
    return nullptr;
}

// Timestamps come from the later of the plug-in's last update and the game clock, so that a call
// made between two steps (a script's network switch) is stamped with its own time.
static double clockNow(double lastUpdate) { return std::max(lastUpdate, GameClock::now()); }

// The first request sets the time: cached at 5.0 and again at 6.0, the ad is still due at 7.0.
void AdsPlugin::request(Placement& p) {
    if (p.available) return;  // already loaded: nothing to fetch
    if (p.requested) return;  // already on its way: a second request does not delay it
    p.requested = true;
    p.cachedAt = clockNow(now_);
}

void AdsPlugin::init() { traceCall("init", ""); }

void AdsPlugin::cache(const std::string& name) {
    Placement& p = placement(name);
    // Returning before request means an unknown name never gets its requested flag and so never
    // loads.
    if (p.kind == Kind::Unknown) {
        traceCall("cache", name, "unknown placement");
        engineErrorOnce("ads: no placement named \"" + name + "\" is configured");
        return;
    }
    if (mode_ == AdsMode::None) {
        // Nothing to fetch: the rewarded ad is granted locally, the others never come.
        traceCall("cache", name, p.kind == Kind::Rewarded ? "ready" : "no ad network");
        return;
    }
    traceCall("cache", name, p.available ? "loaded" : "requested");
    request(p);
}

void AdsPlugin::show(const std::string& name) {
    Placement& p = placement(name);
    if (mode_ == AdsMode::None) {
        const char* outcome = p.kind == Kind::Unknown ? "unknown placement"
                              : p.kind == Kind::Banner ? "no banner"
                              : p.kind == Kind::Rewarded ? "rewarded"
                                                         : "no fill";
        traceCall("show", name, outcome);
        if (p.kind == Kind::Rewarded) {
            // Traced before the listener runs, so whatever the listener does in response follows
            // the reward in the trace.
            Trace::instance().emit("ad-event", {{"op", "reward"}, {"placement", name}});
            if (listener_) listener_->reward(name, kRewardCurrency, kRewardAmount);
        }
        return;
    }
    switch (p.kind) {
        case Kind::Banner:
            // The banner appears once it is (or becomes) available.
            traceCall("show", name, p.available && network_ ? "shown" : "waiting");
            p.shown = true;
            break;
        case Kind::FullScreen:
        case Kind::Rewarded:
            if (!p.available) {  // nothing loaded: nothing to show
                traceCall("show", name, "not loaded");
                break;
            }
            traceCall("show", name, "shown");
            // Must be cleared before request, which returns early for a loaded placement. Shown at
            // 10.0 with the network on, the ad is up until 11.5 and its successor is due at 12.0.
            p.available = false;      // used up, and fetched again for the next time
            fullScreenUntil_ = clockNow(now_) + kFullScreenSeconds;
            fullScreenName_ = name;
            request(p);
            break;
        case Kind::Unknown:
            traceCall("show", name, "unknown placement");
            break;
    }
}

void AdsPlugin::hide(const std::string& name) {
    traceCall("hide", name);
    Placement& p = placement(name);
    p.shown = false;
    // Hiding one placement must not close an ad shown under another name. The available flag is
    // untouched, so a hidden banner can come back without loading again.
    if ((p.kind == Kind::FullScreen || p.kind == Kind::Rewarded) && fullScreenName_ == name) fullScreenUntil_ = -1;
}

bool AdsPlugin::isAvailable(const std::string& name) const {
    // Answered from the configuration, so a name that was never cached counts too.
    if (mode_ == AdsMode::None) return kindOf(name) == Kind::Banner || kindOf(name) == Kind::Rewarded;
    const Placement* p = find(name);
    return network_ && p && p->available;
}

int AdsPlugin::getBannerHeight(const std::string&) const {
    if (mode_ == AdsMode::None) return 0;
    // 50 dp at a density of the frame's shorter side / 360 dp.
    const Size frame = RenderingView::platformFrameSize();
    // A 750 × 1334 frame gives 750 / 360 = 2.083, and 50 times that rounds to 104 px. The height
    // is the same whether or not a banner is showing.
    const double density = std::min(frame.width, frame.height) / 360.0;
    return int(std::lround(kBannerDp * density));
}

void AdsPlugin::setListener(AdsListener* listener) {
    traceCall("listener", "");
    listener_ = listener;
}

void AdsPlugin::setNetwork(bool on) {
    // Switching on twice must not move networkOnSince_, which would push back loads already under
    // way.
    if (on == network_) return;
    network_ = on;
    if (on) {
        networkOnSince_ = clockNow(now_);
        return;
    }
    // Whatever was loaded is gone; outstanding and used-up requests wait for the network.
    for (Placement& p : placements_) {
        // cachedAt keeps its old value, since the later return of the network decides the new due
        // time. A banner's shown flag also stays, so it reappears by itself after reloading.
        if (p.available) {
            p.available = false;
            p.requested = true;
        }
    }
    fullScreenUntil_ = -1;
}

void AdsPlugin::update(double now) {
    // The clock never runs backwards, and it advances even when the next line returns early.
    now_ = std::max(now_, now);
    if (!network_ || mode_ == AdsMode::None) return;
    struct Ready {
        double at;
        size_t order;
        std::string name;
    };
    // Due placements are collected by name first, because listener calls in the second loop may
    // grow the list being scanned here.
    std::vector<Ready> ready;
    for (size_t i = 0; i < placements_.size(); ++i) {
        const Placement& p = placements_[i];
        if (!p.requested || p.available) continue;
        // Cached at 3.0 with the network back at 4.0, the ad is due at 4.0 + 2.0 = 6.0.
        const double at = std::max(p.cachedAt, networkOnSince_) + kLoadSeconds;
        // The small tolerance keeps rounding in summed frame times from delaying a load by one
        // step.
        if (now_ + 1e-9 >= at) ready.push_back({at, i, p.name});
    }
    // After a long step several may be due: the earlier due time goes first, and ties follow list
    // order.
    std::sort(ready.begin(), ready.end(),
              [](const Ready& a, const Ready& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
    for (const Ready& r : ready) {
        // Looked up again: a listener call-back may have added placements.
        Placement& p = placement(r.name);
        // An earlier listener call in this loop may have switched the network off; what is skipped
        // stays requested.
        if (!p.requested || p.available || !network_) continue;
        // Both flags change before the listener is told, so it can show the ad from inside the
        // call. The reference is not used after that call.
        p.requested = false;
        p.available = true;
        Trace::instance().emit("ad-event", {{"op", "loaded"}, {"placement", r.name}});
        // The listener installed at this moment; the plug-in does not own it.
        if (listener_) listener_->adViewDidReceiveAd(r.name);
    }
}

std::string AdsPlugin::bannerPlacement() const {
    const Placement* p = bannerOnScreen();
    return p ? p->name : std::string();
}

// When several banners qualify, the first in the list wins.
const AdsPlugin::Placement* AdsPlugin::bannerOnScreen() const {
    if (!network_ || mode_ == AdsMode::None) return nullptr;
    for (const Placement& p : placements_)
        if (p.kind == Kind::Banner && p.shown && p.available) return &p;
    return nullptr;
}

bool AdsPlugin::isBannerVisible() const { return bannerOnScreen() != nullptr; }

bool AdsPlugin::isOnBanner(Vec2 viewPoint) const {
    if (!isBannerVisible()) return false;
    const Size frame = RenderingView::platformFrameSize();
    // With y pointing down, a 1920 px high frame and a 150 px banner give a band from 1770 up to,
    // but not including, 1920.
    const float top = frame.height - float(getBannerHeight());
    return viewPoint.x >= 0 && viewPoint.x < frame.width && viewPoint.y >= top && viewPoint.y < frame.height;
}

bool AdsPlugin::takeTouch(TouchPhase phase, int id, Vec2 viewPoint) {
    // The game's dispatch switch does not concern the banner, and it keeps a touch that began on
    // it wherever the finger goes.
    if (phase == TouchPhase::Began) {
        // Ids are reused, so a leftover from a touch whose end never arrived is dropped before
        // this one is judged.
        std::erase(bannerTouches_, id);
        const Placement* banner = bannerOnScreen();
        if (!banner || !isOnBanner(viewPoint)) return false;
        bannerTouches_.push_back(id);
        traceCall("click", banner->name);
        return true;
    }
    auto it = std::find(bannerTouches_.begin(), bannerTouches_.end(), id);
    if (it == bannerTouches_.end()) return false;
    // The end is still reported as taken, so the game gets no end for a touch whose beginning it
    // never saw.
    if (phase != TouchPhase::Moved) bannerTouches_.erase(it);
    return true;
}

bool AdsPlugin::isFullScreenAdVisible(double now) const { return now < fullScreenUntil_; }

std::string AdsPlugin::fullScreenPlacement(double now) const {
    return isFullScreenAdVisible(now) ? fullScreenName_ : std::string();
}

void AdsPlugin::reset() {
    placements_.clear();
    mode_ = AdsMode::Simulated;
    listener_ = nullptr;
    network_ = true;
    networkOnSince_ = 0;
    // Has to return to 0, since update only ever raises it and a new session's times would
    // otherwise be ignored.
    now_ = 0;
    fullScreenUntil_ = -1;
    fullScreenName_.clear();
    bannerTouches_.clear();
}

RatePlugin& RatePlugin::instance() {
    static RatePlugin plugin;
    return plugin;
}

void RatePlugin::init(const char* config) {
    Trace::instance().emit("rate", {{"op", "init"}, {"forced", nullptr}, {"config", config ? Json(config) : Json(nullptr)}});
}

void RatePlugin::show(bool forced) {
    // A forced ask also counts as the session's ask, so show(true) followed by show(false) prompts
    // once.
    const bool asks = forced || !asked_;
    Trace::instance().emit("rate", {{"op", "show"}, {"forced", forced}, {"shown", asks}});
    if (!asks) return;
    // Set before the prompt runs, so an unforced show made from inside it does not ask again.
    asked_ = true;
    if (prompt_) prompt_();
}

void RatePlugin::rate() {
    Trace::instance().emit("rate", {{"op", "rate"}, {"forced", nullptr}});
    // With no store page set, the call is traced but opens nothing.
    if (!storePage_.empty()) Application::openURL(storePage_);
}

void RatePlugin::reset() {
    prompt_ = nullptr;
    asked_ = false;
}

}  // namespace engine
