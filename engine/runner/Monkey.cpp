/*
 * Plays seeded pseudo-random input against a Session and checks that the game keeps its
 * invariants. parseMonkeyOption and checkMonkeyOptions fill and vet the options, monkeyWeights
 * turns them into shares, and runMonkey hands them to a Monkey. For each event its run loop picks
 * a kind by weight, sends the input, then lets game time pass in slices of at most one frame, with
 * observe looking at the engine after each. The first broken invariant clears report_.ok, which
 * stops the loops and ends the run. If the process crashes instead, a signal handler prints the
 * event number and seed.
 */
#include "engine/runner/Monkey.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <unordered_set>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/base/NumberText.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/input/MenuItem.h"
#include "engine/input/PushButton.h"
#include "engine/input/ScrollList.h"
#include "engine/runner/GameHooks.h"
#include "engine/runner/Session.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr double kStep = 1.0 / 60;
constexpr double kMaxInputOff = 3.0;      // game seconds in the foreground
constexpr double kTargetedShare = 0.85;   // of touches, those aimed at something touchable
constexpr int kBaselineVisits = 3;        // visits of a scene whose settled counts set its bound
// One thousand million fits a 32-bit signed integer, so the event number reaches g_crashEvent
// unchanged.
constexpr std::uint64_t kMaxCount = 1000000000ULL;
const Rect kDesign{0, 0, 768, 1024};
// Touches off the design space, by up to this much on every side.
constexpr float kOutside = 128;

// One row of the option table. A kind of 0 or more is also the index into MonkeyOptions::percent
// and the weights.
struct Option {
    const char* name;
    int kind;  // a MonkeyEvent, or -1 for --monkey, -2 for --throttle
    int defaultPercent;
};
// Drives both the option lookup and the default weights. The default percentages add up to 100;
// the usage text repeats them, so change both together.
constexpr Option kOptions[] = {
    {"--monkey", -1, 0},          {"--throttle", -2, 0},     {"--pct-touch", int(MonkeyEvent::Touch), 50},
    {"--pct-drag", int(MonkeyEvent::Drag), 25},          {"--pct-multitouch", int(MonkeyEvent::MultiTouch), 17},
    {"--pct-back", int(MonkeyEvent::Back), 4},           {"--pct-background", int(MonkeyEvent::Background), 2},
    {"--pct-network", int(MonkeyEvent::Network), 2},     {"--pct-guided", int(MonkeyEvent::Guided), 0},
};
// A guided gesture longer than this is cut there: a guide that asks for more is wrong.
constexpr double kMaxGestureSeconds = 30.0;

const Option* findOption(const std::string& opt) {
    for (const Option& o : kOptions)
        if (opt == o.name) return &o;
    return nullptr;
}


// The event being played and the seed, for the line a crash leaves behind.
volatile sig_atomic_t g_crashEvent = 0;
std::uint32_t g_crashSeed = 0;
bool g_crashHandlerInstalled = false;

// Runs inside a signal handler, where printf and allocation are not allowed, so it formats by hand
// and calls only write. Digits fill the buffer from its end: 405 stores '5', '0', '4' backwards
// and writes the last 3 bytes. The do loop prints one digit for 0, and 20 digits hold any 64-bit
// value.
void writeNumber(unsigned long long v) {
    char buf[24];
    int n = 0;
    do buf[sizeof buf - 1 - n++] = char('0' + v % 10);
    while ((v /= 10) && n < 20);
    (void)!write(2, buf + sizeof buf - n, size_t(n));
}

void onCrash(int sig) {
    static const char a[] = "monkey: crashed at event ";
    static const char b[] = " (seed ";
    static const char c[] = ")\n";
    (void)!write(2, a, sizeof a - 1);
    writeNumber((unsigned long long)g_crashEvent);
    (void)!write(2, b, sizeof b - 1);
    writeNumber(g_crashSeed);
    (void)!write(2, c, sizeof c - 1);
    // With the default action restored, the raised signal ends the process as the original crash
    // would, so the exit status still shows it. The signal is blocked while its handler runs and
    // takes effect on return.
    signal(sig, SIG_DFL);
    raise(sig);
}

// Only where nothing else (a sanitizer) handles the signal: their report comes first, then abort.
void installCrashLine() {
    // Signal handlers belong to the process, so one installation serves every later run.
    if (g_crashHandlerInstalled) return;
    g_crashHandlerInstalled = true;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction now {};
        now.sa_handler = onCrash;
        sigemptyset(&now.sa_mask);
        sigaction(sig, &now, nullptr);
    }
}

// A node shows only if it and all its ancestors are visible.
bool visibleUpTo(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The screen rectangles of what can be touched now, in draw order.
std::vector<Rect> touchTargets() {
    const std::vector<Node*> listened = EventDispatcher::instance().touchListenerNodes();
    // A set, because every drawn node is looked up in it.
    const std::unordered_set<const Node*> listening(listened.begin(), listened.end());
    std::vector<Rect> out;
    Director::instance().forEachNodeInDrawOrder([&](Node* n) {
        // Menu items, buttons and lists count by their type, whether or not they are listed as
        // touch listeners themselves.
        const bool touchable = listening.count(n) || dynamic_cast<MenuItem*>(n) || dynamic_cast<PushButton*>(n) ||
                               dynamic_cast<ScrollList*>(n);
        if (!touchable || !n->isRunning() || !visibleUpTo(n)) return;
        const Size s = n->getContentSize();
        // The content box in world space, then cut to the design area: a box from x = -50 to 100
        // keeps 0 to 100. The strict comparison below drops boxes that lie wholly outside or have
        // no area.
        const Rect box = n->getNodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
        const float x0 = std::max(box.getMinX(), kDesign.getMinX()), x1 = std::min(box.getMaxX(), kDesign.getMaxX());
        const float y0 = std::max(box.getMinY(), kDesign.getMinY()), y1 = std::min(box.getMaxY(), kDesign.getMaxY());
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    });
    return out;
}

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// One run of the monkey. It keeps references to the session and the options, so both must outlive
// it, and it is good for a single call of run().
class Monkey {
public:
    Monkey(Session& h, const MonkeyOptions& o, std::uint32_t seed, bool network, double until)
        : h_(h), o_(o), seed_(seed), random_(seed ^ 0x6d6f6e6bu), network_(network), until_(until) {
        // Running totals for pickKind: weights of 50, 25 and 17 become 50, 75 and 92.
        const auto w = monkeyWeights(o);
        double sum = 0;
        for (int k = 0; k < kMonkeyEventKinds; ++k) cumulative_[k] = sum += w[k];
    }

    MonkeyReport run() {
        installCrashLine();
        g_crashSeed = seed_;
        // A first look before any event, so the opening scene is registered and time is counted
        // from here.
        observe();
        for (std::uint64_t n = 1; n <= o_.count && report_.ok; ++n) {
            // A negative until_ means no time limit. The check comes between events, so an event
            // under way is always played to its end.
            if (Director::instance().isQuitRequested() || (until_ >= 0 && h_.now() >= until_)) break;
            event_ = n;
            // Stored before the event is played, so a crash during it or during the wait after it
            // names this event.
            g_crashEvent = sig_atomic_t(n);
            playOne();
            report_.events = n;
            wait(o_.throttle);
        }
        // The last drags and touches finish, so that the last event's effect is checked too.
        if (report_.ok) wait(std::max(o_.throttle, 1.0));
        // A crash after the run reports event 0 and not the last one played.
        g_crashEvent = 0;
        report_.summary = summary();
        return report_;
    }

private:
    struct SceneStats {
        double seconds = 0;
        int visits = 0;
        std::size_t nodeBound = 0, emitterBound = 0;  // the most seen settled in the first visits
    };

    // Uses the top 24 bits, so the result is in [0, 1) and converts to float exactly, without
    // rounding up to 1.
    double unit() { return double(random_() >> 8) / double(1u << 24); }
    // n must be positive; the result is 0 to n - 1.
    int below(int n) { return int(random_() % std::uint32_t(n)); }
    float between(float a, float b) { return a + float(unit()) * (b - a); }

    // Picks a random spot in a random touchable rectangle, or, for the remaining share and when
    // nothing is touchable, anywhere from -128 to 896 across and -128 to 1152 up.
    Vec2 point() {
        if (unit() < kTargetedShare) {
            const std::vector<Rect> targets = touchTargets();
            if (!targets.empty()) {
                const Rect& r = targets[size_t(below(int(targets.size())))];
                return {between(r.getMinX(), r.getMaxX()), between(r.getMinY(), r.getMaxY())};
            }
        }
        // Values in braces are evaluated left to right, so x takes its random number before y.
        // Keep that order, or the same seed gives other points.
        return {between(-kOutside, kDesign.size.width + kOutside), between(-kOutside, kDesign.size.height + kOutside)};
    }

    // Returns the first kind whose running total exceeds r: with totals 50, 75 and 92, r = 80
    // gives the third. A kind of weight 0 has the same total as the one before it and is never
    // chosen. The fallback covers totals that are all 0.
    MonkeyEvent pickKind() {
        const double r = unit() * cumulative_[kMonkeyEventKinds - 1];
        for (int k = 0; k < kMonkeyEventKinds; ++k)
            if (r < cumulative_[k]) return MonkeyEvent(k);
        return MonkeyEvent::Touch;
    }

    void playOne() {
        switch (pickKind()) {
            case MonkeyEvent::Touch: h_.tap(point(), 0); break;
            case MonkeyEvent::Drag: {
                const Vec2 from = point(), to = point();
                // Lasts 0.05 to 1.25 s, four times in five with finger 0. The call does not wait,
                // so a drag can run on into later events and overlap them.
                h_.beginDrag(from, to, 0.05 + unit() * 1.2, unit() < 0.8 ? 0 : below(10));
                break;
            }
            case MonkeyEvent::MultiTouch: {
                // Phases in any order: an up or a move for a finger that is not down, a second down.
                const int id = below(10);
                const double r = unit();
                const Vec2 p = point();
                // 40 % downs, 35 % moves, 25 % ups.
                if (r < 0.4) h_.down(p, id);
                else if (r < 0.75) h_.move(p, id);
                else h_.up(p, id);
                break;
            }
            case MonkeyEvent::Back: h_.back(); break;
            case MonkeyEvent::Background:
                // Away for a moment, mid-whatever, then back.
                h_.background();
                // 0.05 to 2.05 s away. wait goes through observe here too, which does not count
                // background time as input being off.
                wait(0.05 + unit() * 2.0);
                h_.foreground();
                break;
            case MonkeyEvent::Network:
                // Tracks the state by itself, so the value given at construction must match the
                // session's.
                network_ = !network_;
                h_.network(network_);
                break;
            case MonkeyEvent::Guided: {
                // No gesture: the player waits (a fade, a slide, the loading screen). A game
                // without a guide gets plain taps.
                const PlayGuide& guide = gameManifest().guide;
                // The guide gets its random number from the monkey's generator, so its choices
                // follow the seed as well.
                if (!guide) h_.tap(point(), 0);
                else if (const GuideGesture g = guide(random_()); !g.empty()) play(g);
                // Counts each guided event, including those that gave no gesture or fell back to a
                // tap.
                ++guided_;
                break;
            }
        }
    }

    // A guided gesture with finger 0: down at its first point, a move every frame along its
    // path, up at its last point (one point: a tap).
    void play(const GuideGesture& g) {
        if (g.size() == 1) {
            h_.tap(g[0].at, 0);
            return;
        }
        const double start = h_.now();
        // Times in a gesture count from its start, so they are compared with now() - start.
        const double end = std::min(g.back().t, kMaxGestureSeconds);
        h_.down(g[0].at, 0);
        // Index of the point that ends the current leg. With points at 0, 0.5 and 1 s, t = 0.75
        // moves leg from 1 to 2, and f = 0.25 / 0.5 puts the finger halfway along the second leg.
        // leg stops at the last point, so g[leg] stays valid.
        std::size_t leg = 1;
        while (report_.ok && !h_.isInBackground()) {
            h_.advance(kStep);
            observe();
            const double t = h_.now() - start;
            if (t + 1e-9 >= end) break;
            while (leg + 1 < g.size() && g[leg].t <= t) ++leg;
            const GuidePoint& a = g[leg - 1];
            const GuidePoint& b = g[leg];
            const double span = b.t - a.t;
            // Two points with the same time would divide by zero; the finger goes straight to the
            // second one.
            const float f = span > 0 ? float(std::clamp((t - a.t) / span, 0.0, 1.0)) : 1.0f;
            h_.move(a.at + (b.at - a.at) * f, 0);
        }
        // The path ends on the last point even when the gesture was cut short. Both inputs are
        // only queued here and take effect as time passes in the wait after the event.
        h_.move(g.back().at, 0);
        h_.up(g.back().at, 0);
    }

    // Lets `seconds` of game time pass, checking every frame.
    void wait(double seconds) {
        // The last slice is cut to what is left: 0.02 s is one step of 0.0167 and one of 0.0033.
        // The 1e-9 keeps a rounding remainder from causing one more slice. For 0 seconds the loop
        // is not entered, so with --throttle 0 taps, keys and other queued events gather until
        // something else lets time pass.
        const double end = h_.now() + seconds;
        while (report_.ok && h_.now() + 1e-9 < end) {
            h_.advance(std::min(kStep, end - h_.now()));
            observe();
        }
    }

    void fail(const std::string& what) {
        // Only the first failure is kept; what breaks afterwards is often a result of it.
        if (!report_.ok) return;
        report_.ok = false;
        report_.failure = "monkey: invariant broken at event " + std::to_string(event_) + " (seed " +
                          std::to_string(seed_) + ", t " + fixed(h_.now(), 3) + " s): " + what;
    }

    // Looks at the engine once per slice of time and calls fail for a broken rule: input off too
    // long, an unknown scene, growing node or emitter counts, a global out of range. It also
    // gathers the figures for the summary.
    void observe() {
        const double now = h_.now();
        const double dt = now - lastObserved_;
        lastObserved_ = now;
        peakNodes_ = std::max(peakNodes_, Node::liveCount());
        peakEmitters_ = std::max(peakEmitters_, ParticleEmitter::liveCount());

        // Input switched off: only foreground time counts.
        if (h_.isInBackground() || EventDispatcher::instance().isEnabled()) {
            // -1 means input is on. The background resets it too, so the count starts afresh after
            // the return.
            inputOffSince_ = -1;
        } else if (inputOffSince_ < 0) {
            // Start of a stretch with input off. Starting at t = 10, the first look later than 13
            // s fails, with a microsecond allowed for rounding.
            inputOffSince_ = now;
        } else if (now - inputOffSince_ > kMaxInputOff + 1e-6) {
            fail("input switched off for more than " + fixed(kMaxInputOff, 0) + " s (since t " +
                 fixed(inputOffSince_, 3) + " s) in " + sceneName_);
            return;
        }

        Director& director = Director::instance();
        Scene* scene = director.getSceneOnScreen();
        const std::string name = scene ? scene->traceName() : std::string("(none)");
        // The time since the last look goes to the scene seen then, before a change is noticed
        // below. At the first look there is no such scene.
        if (!sceneName_.empty()) scenes_[sceneName_].seconds += dt;
        // A new visit: another scene object, even under the same name (a scene replaced by a
        // fresh one of its kind).
        if (scene != sceneOnScreen_.get() || name != sceneName_) {
            sceneOnScreen_ = scene;
            sceneName_ = name;
            ++scenes_[name].visits;
            settled_ = false;
            // An empty list turns this check off. With no scene on screen the name is "(none)",
            // which is checked like any other.
            const auto& known = gameManifest().sceneNames;
            if (!known.empty() && std::find(known.begin(), known.end(), name) == known.end()) {
                fail("scene '" + name + "' is not one of the game's");
                return;
            }
        }
        // Settled: the scene runs alone; what is alive then is what its set-up made.
        if (!settled_ && scene && !director.isInTransition() && director.getRunningScene() == scene) {
            // Set once per visit, so counts are compared at the same moment of each visit and not
            // in the middle of play.
            settled_ = true;
            checkGrowth(scenes_[name]);
        }
        // About ten times per game second at one look per frame, as each check builds the whole
        // globals object.
        if (++globalsTick_ % 6 == 0) checkGlobals();
    }

    // Compares the live counts, which cover the whole process, with this scene's bound. The first
    // three visits only raise the bound; after that it stays fixed, so slow growth cannot drag it
    // along.
    void checkGrowth(SceneStats& s) {
        const std::size_t nodes = Node::liveCount(), emitters = ParticleEmitter::liveCount();
        if (s.visits <= kBaselineVisits) {
            s.nodeBound = std::max(s.nodeBound, nodes);
            s.emitterBound = std::max(s.emitterBound, emitters);
            return;
        }
        // Settled counts vary a little with the globals a set-up shows; a leak grows every visit.
        const std::size_t nodeLimit = s.nodeBound + std::max<std::size_t>(32, s.nodeBound / 4);
        const std::size_t emitterLimit = s.emitterBound + std::max<std::size_t>(4, s.emitterBound / 4);
        if (nodes > nodeLimit)
            fail(std::to_string(nodes) + " nodes alive on visit " + std::to_string(s.visits) + " of " + sceneName_ +
                 ", up from at most " + std::to_string(s.nodeBound) + " on its first visits");
        else if (emitters > emitterLimit)
            fail(std::to_string(emitters) + " emitters alive on visit " + std::to_string(s.visits) + " of " +
                 sceneName_ + ", up from at most " + std::to_string(s.emitterBound) + " on its first visits");
    }

    void checkGlobals() {
        const auto& ranges = gameManifest().globalRanges;
        if (ranges.empty()) return;
        const Json globals = globalsJson();
        for (const GlobalRange& r : ranges) {
            const auto it = globals.find(r.name);
            // A range whose global is absent from the object is skipped.
            if (it == globals.end()) continue;
            if (!it->is_number() && !it->is_boolean()) {
                fail("global " + r.name + " is not a number: " + it->dump());
                return;
            }
            // Booleans are checked as 0 or 1.
            const double v = it->is_boolean() ? double(it->get<bool>()) : it->get<double>();
            // Written as a negated "inside" test so that NaN, for which both comparisons are
            // false, fails too.
            if (!(v >= r.min && v <= r.max)) {
                fail("global " + r.name + " is " + it->dump() + ", outside " + fixed(r.min, 0) + ".." + fixed(r.max, 0));
                return;
            }
        }
    }

    std::string summary() const {
        std::string s = "monkey: " + std::to_string(report_.events) + " events, " + fixed(h_.now(), 1) +
                        " s of game time, seed " + std::to_string(seed_) + "; scenes";
        // scenes_ is a map sorted by name, so the order is the same from run to run. Each entry
        // reads: name, seconds on screen, visits.
        for (const auto& [name, st] : scenes_)
            s += " " + name + " " + fixed(st.seconds, 1) + " s/" + std::to_string(st.visits);
        if (guided_) s += "; guided " + std::to_string(guided_);
        s += "; peak " + std::to_string(peakNodes_) + " nodes, " + std::to_string(peakEmitters_) + " emitters; ";
        s += report_.ok ? "invariants held" : "invariant broken at event " + std::to_string(event_);
        return s;
    }

    Session& h_;
    const MonkeyOptions& o_;
    std::uint32_t seed_;
    std::mt19937 random_;
    bool network_;
    // Game time in seconds; negative for no limit.
    double until_;
    std::array<double, kMonkeyEventKinds> cumulative_{};
    MonkeyReport report_;
    std::uint64_t event_ = 0;
    double lastObserved_ = 0;
    double inputOffSince_ = -1;
    std::string sceneName_;
    WeakRef<Scene> sceneOnScreen_;
    bool settled_ = false;
    std::uint64_t globalsTick_ = 0;
    std::map<std::string, SceneStats> scenes_;
    std::size_t peakNodes_ = 0, peakEmitters_ = 0;
    std::uint64_t guided_ = 0;
};

}  // namespace

bool isMonkeyOption(const std::string& opt) { return findOption(opt) != nullptr; }

// Stores one option's value in o. On a bad value or an unknown option it returns false with the
// reason in error, and o is left unchanged.
bool parseMonkeyOption(const std::string& opt, const std::string& value, MonkeyOptions& o, std::string& error) {
    const Option* option = findOption(opt);
    // Returns false itself, so each check can set the message and leave in one statement.
    auto bad = [&](const std::string& expected) {
        error = opt + ": bad value '" + value + "' (expected " + expected + ")";
        return false;
    };
    unsigned long long v = 0;
    if (!option) {
        error = "unknown option '" + opt + "'";
        return false;
    }
    if (option->kind == -1) {
        // 0 is refused here because a count of 0 stands for "no monkey" in checkMonkeyOptions.
        if (!parseWholeNumber(value, kMaxCount, v) || v == 0) return bad("a count of events, 1 to 1000000000");
        o.count = v;
    } else if (option->kind == -2) {
        if (!parseWholeNumber(value, 60000, v)) return bad("milliseconds of game time between events, 0 to 60000");
        // The option is in milliseconds, the clock in seconds: 100 becomes 0.1.
        o.throttle = double(v) / 1000;
    } else {
        if (!parseWholeNumber(value, 100, v)) return bad("a percentage, 0 to 100");
        // A stored 0 counts as given and switches the kind off; a negative entry means not given,
        // and the kind gets a share of the rest.
        o.percent[size_t(option->kind)] = int(v);
    }
    return true;
}

// Checks the options together, once all are parsed; an empty string means they are fine.
std::string checkMonkeyOptions(const MonkeyOptions& o) {
    int given = 0;
    bool any = o.throttle != MonkeyOptions{}.throttle;
    for (int p : o.percent)
        if (p >= 0) given += p, any = true;
    if (any && o.count == 0) return "--throttle and --pct-* need --monkey COUNT";
    if (given > 100) return "the --pct-* options add up to " + std::to_string(given) + ", more than 100";
    const auto w = monkeyWeights(o);
    double sum = 0;
    for (double x : w) sum += x;
    // Happens, for example, when every kind but guided is set to 0: guided has a default of 0 and
    // so takes nothing of the rest.
    if (o.count && sum <= 0) return "the --pct-* options leave no kind of event to play";
    return {};
}

// Given percentages are used as they are; the other kinds split what is left of 100 in proportion
// to their defaults. With only --pct-touch 80, 20 is left for defaults adding up to 50, so drag
// gets 20 * 25 / 50 = 10 and multitouch 6.8. If all kinds are given the sum may be below 100,
// which is fine because pickKind scales by the total.
std::array<double, kMonkeyEventKinds> monkeyWeights(const MonkeyOptions& o) {
    std::array<double, kMonkeyEventKinds> w{};
    double given = 0, defaultsLeft = 0;
    for (const Option& opt : kOptions) {
        // --monkey and --throttle have negative kinds, which must not be used as an index.
        if (opt.kind < 0) continue;
        if (o.percent[size_t(opt.kind)] >= 0) given += o.percent[size_t(opt.kind)];
        else defaultsLeft += opt.defaultPercent;
    }
    // Never negative, even for percentages that add up to more than 100.
    const double rest = std::max(0.0, 100 - given);
    for (const Option& opt : kOptions) {
        if (opt.kind < 0) continue;
        const int p = o.percent[size_t(opt.kind)];
        w[size_t(opt.kind)] = p >= 0 ? p : (defaultsLeft > 0 ? rest * opt.defaultPercent / defaultsLeft : 0);
    }
    return w;
}

std::string monkeySynopsisText() {
    return "                [--monkey COUNT [--throttle MS] [--pct-touch P] [--pct-drag P] [--pct-multitouch P]\n"
           "                 [--pct-back P] [--pct-background P] [--pct-network P] [--pct-guided P]]\n";
}

std::string monkeyUsageText() {
    return "  --monkey COUNT           play COUNT pseudo-random events headless over every scene (taps, drags,\n"
           "                           touches with ids 0..9, back, background, network), repeatable from\n"
           "                           --seed; prints one summary line; exit status 1 when an invariant breaks\n"
           "  --throttle MS            game milliseconds between monkey events (default 100)\n"
           "  --pct-touch P            percentage of monkey events that are taps (default 50)\n"
           "  --pct-drag P             ... that are drags (default 25)\n"
           "  --pct-multitouch P       ... that are touches with ids 0..9 in any order (default 17)\n"
           "  --pct-back P             ... that are the back key (default 4)\n"
           "  --pct-background P       ... that send the app to the background and back (default 2)\n"
           "  --pct-network P          ... that switch the network (default 2)\n"
           "  --pct-guided P           ... that play the scene's next step as a player would (default 0);\n"
           "                           the kinds not given share what the given ones leave of 100\n";
}

// The Monkey lives only for this call; the report is returned by value and does not refer to it.
MonkeyReport runMonkey(Session& h, const MonkeyOptions& o, std::uint32_t seed, bool network, double until) {
    return Monkey(h, o, seed, network, until).run();
}

}  // namespace engine
