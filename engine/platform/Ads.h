// Stand-in for the ads plug-in, with a simulated network. While the network is on, a cached
// placement becomes available 2.0 s of game time after it was cached, and the listener
// installed at that moment is told it loaded. Showing a full-screen or rewarded placement uses
// that ad up and caches the placement again. Which placements there are, and of what kind, is the
// plug-in's configuration (configure: the game's manifest hands it over). While the network is off nothing becomes available, and
// turning it off makes every placement unavailable. The banner is 50 dp high at a density of
// the frame's shorter side / 360 (150 px on a 1080 × 1920 frame, either way up: a device's
// density does not change when it turns). It lies along the bottom of the frame and, while it
// is on screen, takes the touches that begin on it, as an ad view would: the session installs
// takeTouch as the director's touch filter, so it sees every touch before the game. Every call
// is traced as "ad".
// A request that was outstanding while the network was off is retried when it comes back, the
// way an ad SDK retries on its own: it becomes available 2.0 s after the network returned.
//
// That is the simulated mode (AdsMode::Simulated). AdsMode::None is a desktop game without an ad
// network: there is no banner (0 px, never drawn, so nothing squeezes the scene), a full-screen
// ad never fills, and a rewarded ad grants its reward at once (the listener's reward call) and
// stays ready. The game asks the banner's availability before it offers an ad for a locked item,
// so the banner placement answers "available" there too, without ever loading or showing; no
// "loaded" event comes. The network switch changes nothing in this mode. Every call is traced
// as in the simulated mode; "cache" and "show" carry their `outcome` in both.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/GameManifest.h"
#include "engine/base/Geometry.h"

namespace engine {

class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void adViewDidReceiveAd(const std::string& name) { (void)name; }
    virtual void adViewDidFailToReceiveAd(const std::string& name, int error) { (void)name; (void)error; }
    virtual void adViewWillPresentScreen(const std::string& name) { (void)name; }
    virtual void adViewDidDismissScreen(const std::string& name) { (void)name; }
    virtual void reward(const std::string& name, const std::string& currency, double amount) { (void)name; (void)currency; (void)amount; }
};

enum class AdsMode { Simulated, None };

class AdsPlugin {
public:
    static AdsPlugin& instance();

    // Set by the runner before the game starts; reset() brings back Simulated.
    void setMode(AdsMode mode) { mode_ = mode; }
    // The placements there are (the session configures the game's manifest's); a name not among
    // them is an unknown placement. reset() keeps them.
    void configure(std::vector<AdPlacement> placements) { configured_ = std::move(placements); }
    AdsMode mode() const { return mode_; }

    void init();
    void cache(const std::string& placement);
    void show(const std::string& placement);
    void hide(const std::string& placement);
    bool isAvailable(const std::string& placement) const;
    // Height in pixels of the banner on screen (the placement name is not needed).
    int getBannerHeight(const std::string& placement = "") const;
    // The plug-in keeps one listener and does not own it; null removes it.
    void setListener(AdsListener* listener);
    AdsListener* getListener() const { return listener_; }

    // The simulated network and the clock it runs on (the runner calls update every step).
    void setNetwork(bool on);
    bool isNetworkOn() const { return network_; }
    void update(double now);
    // What is on screen, for the front end: the banner while shown and available; a
    // full-screen ad for a short while after it was shown.
    bool isBannerVisible() const;
    // The banner placement on screen, empty when none is.
    std::string bannerPlacement() const;
    // A view point (frame pixels, y down) on the banner on screen.
    bool isOnBanner(Vec2 viewPoint) const;
    // The banner's view over the game's: a touch that begins on the banner on screen is traced
    // as "ad" "click" with its placement and kept, moves and end included, from the game (true).
    // Asked for every phase of every touch (Ended stands for a cancelled touch too).
    enum class TouchPhase { Began, Moved, Ended };
    bool takeTouch(TouchPhase phase, int id, Vec2 viewPoint);
    bool isFullScreenAdVisible(double now) const;
    // The full-screen or rewarded placement on screen, empty when none.
    std::string fullScreenPlacement(double now) const;
    void reset();

    static constexpr double kLoadSeconds = 2.0;        // cache → available, network on
    static constexpr double kFullScreenSeconds = 1.5;  // how long a shown full-screen ad stays up
    static constexpr int kBannerDp = 50;
    // What a rewarded ad grants when it is watched (AdsMode::None grants it at once).
    static constexpr const char* kRewardCurrency = "reward";
    static constexpr double kRewardAmount = 1;

private:
    enum class Kind { Banner, FullScreen, Rewarded, Unknown };
    struct Placement {
        std::string name;
        Kind kind = Kind::Unknown;
        bool requested = false;  // cached, waiting for the network
        bool available = false;
        double cachedAt = 0;
        bool shown = false;      // banners: asked to show and not hidden since
    };
    Kind kindOf(const std::string& name) const;
    Placement& placement(const std::string& name);
    const Placement* find(const std::string& name) const;
    // The banner placement on screen (shown and available), or null.
    const Placement* bannerOnScreen() const;
    void request(Placement& p);

    // In the order first named, so that placements ready at the same moment load in cache order.
    std::vector<Placement> placements_;
    std::vector<AdPlacement> configured_;
    AdsMode mode_ = AdsMode::Simulated;
    AdsListener* listener_ = nullptr;
    bool network_ = true;
    double networkOnSince_ = 0;
    double now_ = 0;
    double fullScreenUntil_ = -1;
    std::string fullScreenName_;
    std::vector<int> bannerTouches_;  // ids of the touches that began on the banner
};

// The rate-prompt plug-in: it asks the player, in the game's own dialog, whether they enjoy the
// game, with "Rate" (which opens the app's store page, as any web address is opened) and
// "Later". Its rule: unless forced, it asks at most once a session. Every call is traced as
// "rate"; the prompt itself is the front end's (the window's dialog, in the window and the page),
// and headless there is none.
class RatePlugin {
public:
    static RatePlugin& instance();
    // config may be null (the plug-in's own rules then apply).
    void init(const char* config);
    // Asks for a rating: always when forced, else only when the session has not asked yet.
    void show(bool forced);
    // The player's "Rate": the store page opens.
    void rate();
    // The front end's prompt, shown on each ask (null: none, as headless).
    void setPromptHandler(std::function<void()> prompt) { prompt_ = std::move(prompt); }
    // The address "Rate" opens, the app's page in its store: the plug-in's configuration, which
    // the app ships with; a reset keeps it.
    void setStorePage(std::string url) { storePage_ = std::move(url); }
    const std::string& storePage() const { return storePage_; }
    // A new session: nothing asked yet, no prompt handler.
    void reset();

    // The prompt's texts.
    static constexpr const char* kTitle = "Enjoying the game?";
    static constexpr const char* kText = "If you like playing it, please rate it in the store: it helps a lot.";
    static constexpr const char* kRate = "Rate";
    static constexpr const char* kLater = "Later";

private:
    std::function<void()> prompt_;
    std::string storePage_;
    bool asked_ = false;
};

}  // namespace engine
