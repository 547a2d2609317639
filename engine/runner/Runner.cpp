#include "engine/runner/Runner.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

#include <SDL.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/runner/BrowserLoop.h"
#include "engine/runner/DemoScene.h"
#include "engine/runner/Dump.h"
#include "engine/runner/Recorder.h"
#include "engine/runner/Script.h"
#include "engine/runner/Version.h"
#include "engine/runner/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr double kDefaultRunSeconds = 60;   // headless, without a script
constexpr double kMaxWindowStep = 1.0 / 20; // the window's measured dt is clamped to this

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (errno || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseUnsigned(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (errno || v > max) return false;
    out = v;
    return true;
}

bool parseFrame(const std::string& s, Size& out) { return parseFrameSize(s, out); }

bool parseOnOff(const std::string& s, bool& out) {
    if (s == "on") out = true;
    else if (s == "off") out = false;
    else return false;
    return true;
}

// A folder the run may read (assets): an empty string when it is fine, else what is wrong.
std::string checkReadableDir(const std::string& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return "does not exist";
    if (!fs::is_directory(dir, ec)) return "is not a folder";
    if (access(dir.c_str(), R_OK | X_OK) != 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
    return {};
}

// A folder the run may write (created if missing): empty when fine, else what is wrong.
std::string prepareWritableDir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot be created (" + ec.message() + ")";
    if (!fs::is_directory(dir, ec)) return "is not a folder";
    if (access(dir.c_str(), W_OK | X_OK) != 0) return std::string("cannot be written (") + std::strerror(errno) + ")";
    return {};
}

// The window's dialog answered the way a player's key answers it: the key goes through SDL's
// queue and the window handles it with the next frame's events. Enter is OK or Yes, N is No;
// without a dialog the window ignores both.
void answerDialog(Window& window, bool yes) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = window.windowId();
    e.key.keysym.sym = yes ? SDLK_RETURN : SDLK_n;
    SDL_PushEvent(&e);
}

// Carries out one script line; false when it could not be done (the run goes on). `window` is
// the window the run plays in, or null headless.
bool execute(const ScriptCommand& c, Harness& h, Window* window) {
    using V = ScriptCommand::Verb;
    switch (c.verb) {
        case V::Tap: h.tap(c.point, c.id); break;
        case V::Down: h.down(c.point, c.id); break;
        case V::Move: h.move(c.point, c.id); break;
        case V::Up: h.up(c.point, c.id); break;
        case V::Drag: h.beginDrag(c.point, c.to, c.duration, c.id); break;
        case V::Back: h.back(); break;
        case V::Background: h.background(); break;
        case V::Foreground: h.foreground(); break;
        case V::Network: h.network(c.on); break;
        case V::Shot: return h.shot(c.file);
        case V::Dump: return writeDumpFile(h.dump(), c.file);
        case V::Quit: break;
        case V::Answer:
            if (window) answerDialog(*window, c.on);
            break;
    }
    return true;
}

struct Run {
    const RunOptions& options;
    const Script& script;
    double until;  // < 0: no limit (the window without a script)
    bool failed = false;
    size_t next = 0;  // the first script line not carried out yet
    Window* window = nullptr;  // the window it plays in, null headless
};

// Every line of a time acts on the same frame, whatever their order in the script: input acts
// in the first frame at or after the time; a shot, a dump or quit then sees every frame up to and
// including the time, with that input in it when the time falls on a frame.

// Carries out the input lines among [begin, end) of one time; true when the time also has lines
// that observe (shot, dump, quit), which wait for the frame.
bool runInputLines(Run& run, size_t begin, size_t end, Harness& h) {
    bool observers = false;
    for (size_t i = begin; i < end; ++i) {
        const ScriptCommand& c = run.script.commands[i];
        if (c.observes()) observers = true;
        else if (!execute(c, h, run.window)) run.failed = true;
    }
    return observers;
}

// Carries out the shots and dumps among [begin, end) of one time; true when the time has quit,
// which comes after them.
bool runObservingLines(Run& run, size_t begin, size_t end, Harness& h) {
    bool quit = false;
    for (size_t i = begin; i < end; ++i) {
        const ScriptCommand& c = run.script.commands[i];
        if (!c.observes()) continue;
        if (c.verb == ScriptCommand::Verb::Quit) quit = true;
        else if (!execute(c, h, run.window)) run.failed = true;
    }
    return quit;
}

// Carries out the script lines due up to `target` and runs the frame steps up to it; true when
// the run is over (a quit line, or the game asked to quit).
bool playUntil(Run& run, Harness& h, double target) {
    const Director& director = Director::instance();
    const auto& commands = run.script.commands;
    while (run.next < commands.size() && commands[run.next].t <= target + 1e-9) {
        const size_t begin = run.next, end = run.script.sameTimeEnd(begin);
        const double t = commands[begin].t;
        h.advanceBefore(t);
        if (director.isQuitRequested()) return true;
        run.next = end;
        if (runInputLines(run, begin, end, h)) {
            h.advanceTo(t);
            if (director.isQuitRequested()) return true;
            if (runObservingLines(run, begin, end, h)) return true;
        }
    }
    h.advanceTo(target);
    return director.isQuitRequested();
}

void runHeadless(Run& run, Harness& h) { playUntil(run, h, run.until); }

// The window's game loop: the game clock advances by the real time passed (clamped, times the
// speed) but always in whole frame steps of 1/60 s, like the headless clock, so that a session
// recorded here replays exactly headless, whatever the length of the window's frames. One frame
// of it is `advance` then `present`: the desktop runs them in a loop that waits for the display's
// refresh, the browser calls them from its own frame (BrowserLoop.h).
class WindowLoop final : public FrameLoop {
public:
    WindowLoop(Run& run, Harness& h, Window& window, std::function<void()> eachFrame)
        : run_(run), h_(h), window_(window), eachFrame_(std::move(eachFrame)),
          frequency_(double(SDL_GetPerformanceFrequency())), last_(SDL_GetPerformanceCounter()), target_(h.now()) {
        h.setRenderEveryFrame(true);
        run.window = &window;  // the script's answers go to its dialog
    }

    bool advance() override {
        const Director& director = Director::instance();
        if (window_.isQuitRequested() || director.isQuitRequested()) return false;
        frameStart_ = SDL_GetPerformanceCounter();
        if (eachFrame_) eachFrame_();
        // Input from the window is dispatched in the next frame step: the clock shows that step's
        // time while it arrives, which is the time a script line needs to land in the same step.
        h_.advanceBefore(h_.nextFrameTime());
#ifdef __EMSCRIPTEN__
        processBrowserEvents(window_, h_);
#else
        window_.processEvents(h_);
#endif
        if (window_.isQuitRequested()) return false;
        target_ += std::min(kMaxWindowStep, double(frameStart_ - last_) / frequency_) * run_.options.speed;
        last_ = frameStart_;
        if (run_.until >= 0) target_ = std::min(target_, run_.until);
        if (playUntil(run_, h_, target_)) return false;
        if (run_.until >= 0 && h_.now() >= run_.until) return false;
        return true;
    }

    void present() override { window_.draw(h_.now()); }

    // The part of the display's refresh interval this frame has left.
    double rest() const {
        const double spent = double(SDL_GetPerformanceCounter() - frameStart_) / frequency_;
        return window_.refreshInterval() - spent;
    }

private:
    Run& run_;
    Harness& h_;
    Window& window_;
    std::function<void()> eachFrame_;
    double frequency_;
    Uint64 last_, frameStart_ = 0;
    double target_;  // where the game clock should be by now
};

void runWindow(Run& run, Harness& h, Window& window, const std::function<void()>& eachFrame) {
    WindowLoop loop(run, h, window, eachFrame);
#ifdef __EMSCRIPTEN__
    runBrowserLoop(loop);  // does not return: the page's frames run the loop from now on
#else
    while (loop.advance()) {
        loop.present();
        // One frame per refresh of the display; a slow frame is not made up for (dt is measured
        // and clamped).
        if (const double rest = loop.rest(); rest > 0.001) SDL_Delay(Uint32(rest * 1000));
    }
#endif
}

// True when SDL can show a window here (a real video driver, not a placeholder one).
bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    return true;
}

}  // namespace

std::string versionText() {
    std::string text = "corvalis " CORVALIS_VERSION;
    if (const std::string commit = CORVALIS_GIT_COMMIT; !commit.empty()) text += " (git " + commit + ")";
    return text + "\n";
}

bool playInWindow(Harness& harness, Window& window, const Script& script, double until, double speed,
                  const std::function<void()>& eachFrame) {
    RunOptions options;
    options.speed = speed;
    Run run{options, script, until};
    runWindow(run, harness, window, eachFrame);
    return !run.failed;
}

std::string usageText() {
    return "usage: corvalis [--headless] [--frame WxH] [--window-scale F] [--seed N] [--network on|off]\n"
           "                [--ads simulated|none] [--sound on|off] [--without-host-method NAME]... [--script FILE] [--trace FILE|-]\n"
           "                [--until T] [--assets DIR] [--writable DIR]\n"
           "                [--record FILE] [--speed F] [--host builtin|jvm]\n"
           "                [--monkey COUNT [--throttle MS] [--pct-touch P] [--pct-drag P] [--pct-multitouch P]\n"
           "                 [--pct-back P] [--pct-background P] [--pct-network P] [--pct-guided P]]\n"
           "       corvalis --help | --version\n"
           "\n"
           "Plays Corvalis in a window, or headless on a virtual clock (60 frame steps per game second,\n"
           "as fast as the machine allows) when there is no display or --headless is given.\n"
           "\n"
           "  --help                   print this and exit\n"
           "  --version                print the version (and the git commit it was built from) and exit\n"
           "  --headless               no window, even with a display\n"
           "  --frame WxH              device frame in pixels (default 1080x1920 headless, 1440x1920 in\n"
           "                           the window: the design's 3:4 shape)\n"
           "  --window-scale F         window size as a fraction of the frame (default 0.45)\n"
           "  --seed N                 seed of the shared random engine (default: the random device)\n"
           "  --network on|off         the simulated ad network (default on)\n"
           "  --ads simulated|none     ads: the simulated stand-in with its banner and test ads (default\n"
           "                           headless) or none, a desktop without an ad network (default in the\n"
           "                           window): no banner, no full-screen ad, rewards granted at once\n"
           "  --sound on|off           real audio output (default on in the window, off headless)\n"
           "  --without-host-method NAME  leave a host method out, so that its lookup fails\n"
           "  --script FILE            commands to run: one 'T VERB ARGS' a line, # comments\n"
           "                           tap X Y | down/move/up X Y [id N] | drag X1 Y1 X2 Y2 D | back |\n"
           "                           background | foreground | network on|off | shot FILE | dump FILE | quit |\n"
           "                           answer yes|no (the window's dialog, as Enter or N would)\n"
           "                           (times up to 86400 s; the lines of one time act on the same frame)\n"
           "  --trace FILE|-           write the trace as JSON lines (- for standard output)\n"
           "  --record FILE            write the session's input as a script that --script replays exactly\n"
           "                           (its header gives the seed, frame and network unless the command\n"
           "                           line does)\n"
           "  --speed F                the window's game clock runs F times real time, 0.25 to 4 (default 1)\n"
           "  --until T                stop at game time T, at most 86400 (default: 1 s after the script's\n"
           "                           last line; 60 s headless without a script; the window without a\n"
           "                           script runs until it is closed)\n"
           "  --assets DIR             asset folder (default <exe dir>/../assets, then\n"
           "                           <exe dir>/../share/corvalis/assets)\n"
           "  --writable DIR           writable folder for captures (default $XDG_DATA_HOME/corvalis or\n"
           "                           ~/.local/share/corvalis, else a new folder in the temporary folder,\n"
           "                           removed at exit)\n"
           "  --host builtin|jvm       who answers the host calls: the built-in desktop host (default) or\n"
           "                           the Java host class in a Java virtual machine (needs a JDK build)\n" +
           monkeyUsageText();
}

bool parseCommandLine(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i], value;
        bool inlineValue = false;
        if (opt.rfind("--", 0) == 0) {
            const size_t eq = opt.find('=');
            if (eq != std::string::npos) {
                value = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
                inlineValue = true;
            }
        }
        auto needValue = [&](const char* what) -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = opt + " needs " + what;
                return false;
            }
            value = args[++i];
            return true;
        };
        auto bad = [&](const std::string& expected) {
            error = opt + ": bad value '" + value + "' (expected " + expected + ")";
            return false;
        };
        auto noValue = [&]() {
            if (!inlineValue) return true;
            error = opt + " takes no value";
            return false;
        };

        if (opt == "--help" || opt == "-h") {
            if (!noValue()) return false;
            o.help = true;
        } else if (opt == "--version") {
            if (!noValue()) return false;
            o.version = true;
        } else if (opt == "--headless") {
            if (!noValue()) return false;
            o.headless = true;
        } else if (opt == "--frame") {
            if (!needValue("a size WxH")) return false;
            if (!parseFrame(value, o.frame)) return bad("a size WxH in pixels, e.g. 1080x1920, each side 1 to 16384, at most 7680x4320 pixels in all");
            o.frameGiven = true;
        } else if (opt == "--window-scale") {
            if (!needValue("a scale F")) return false;
            if (!parseDouble(value, o.windowScale) || o.windowScale <= 0 || o.windowScale > 8)
                return bad("a number above 0 and at most 8, e.g. 0.45");
        } else if (opt == "--seed") {
            if (!needValue("a number N")) return false;
            unsigned long long s = 0;
            if (!parseUnsigned(value, 0xffffffffULL, s)) return bad("a whole number from 0 to 4294967295");
            o.seed = std::uint32_t(s);
        } else if (opt == "--network") {
            if (!needValue("on or off")) return false;
            if (!parseOnOff(value, o.network)) return bad("on or off");
            o.networkGiven = true;
        } else if (opt == "--ads") {
            if (!needValue("simulated or none")) return false;
            AdsMode mode;
            if (!parseAdsMode(value, mode)) return bad("simulated or none");
            o.ads = mode;
        } else if (opt == "--sound") {
            if (!needValue("on or off")) return false;
            bool on = false;
            if (!parseOnOff(value, on)) return bad("on or off");
            o.sound = on;
        } else if (opt == "--without-host-method") {
            if (!needValue("a method NAME")) return false;
            if (value.empty()) return bad("a method name, e.g. popup1");
            o.withoutHostMethods.push_back(value);
        } else if (opt == "--host") {
            if (!needValue("builtin or jvm")) return false;
            if (value == "builtin") o.host = HostKind::Builtin;
            else if (value == "jvm") o.host = HostKind::Jvm;
            else return bad("builtin or jvm");
        } else if (opt == "--script") {
            if (!needValue("a FILE")) return false;
            if (value.empty()) return bad("a file name");
            o.script = value;
        } else if (opt == "--trace") {
            if (!needValue("a FILE or -")) return false;
            if (value.empty()) return bad("a file name or -");
            o.trace = value;
        } else if (opt == "--until") {
            if (!needValue("a time T")) return false;
            double t = 0;
            if (!parseDouble(value, t) || t < 0 || t > kMaxGameSeconds) return bad("seconds of game time, 0 to 86400");
            o.until = t;
        } else if (opt == "--assets") {
            if (!needValue("a folder DIR")) return false;
            if (value.empty()) return bad("a folder");
            o.assets = value;
        } else if (opt == "--writable") {
            if (!needValue("a folder DIR")) return false;
            if (value.empty()) return bad("a folder");
            o.writable = value;
        } else if (opt == "--record") {
            if (!needValue("a FILE")) return false;
            if (value.empty()) return bad("a file name");
            o.record = value;
        } else if (opt == "--speed") {
            if (!needValue("a factor F")) return false;
            if (!parseDouble(value, o.speed) || o.speed < 0.25 || o.speed > 4)
                return bad("a factor from 0.25 to 4, e.g. 2");
        } else if (isMonkeyOption(opt)) {
            if (!needValue("a number")) return false;
            if (!parseMonkeyOption(opt, value, o.monkey, error)) return false;
        } else {
            error = "unknown option '" + args[i] + "' (see --help)";
            return false;
        }
    }
    if (const std::string why = checkMonkeyOptions(o.monkey); !why.empty()) {
        error = why;
        return false;
    }
    if (o.monkey.count && !o.script.empty()) {
        error = "--monkey and --script cannot be combined";
        return false;
    }
    return true;
}

std::string defaultWritableDir() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    if (!base.empty()) {
        const std::string dir = base + "/corvalis";
        if (prepareWritableDir(dir).empty()) return dir;
    }
    return {};
}

int runMain(int argc, char** argv, NativeStartEntry entry) { return runMain(argc, argv, entry, RunnerConfig{}); }

int runMain(int argc, char** argv, NativeStartEntry entry, const RunnerConfig& config) {
    auto fail = [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return 2;
    };
    RunOptions o;
    std::string error;
    if (!parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), o, error))
        return fail("corvalis: " + error);
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }

    Script script;
    if (!o.script.empty()) {
        script = loadScript(o.script);
        if (!script.ok()) return fail(script.error);
        // A recording replays in the session it was made in, unless the command line says otherwise.
        if (!o.seed && script.header.seed) o.seed = script.header.seed;
        if (!o.frameGiven && script.header.frame) o.frame = *script.header.frame;
        if (!o.networkGiven && script.header.network) o.network = *script.header.network;
        if (!o.ads && script.header.ads) o.ads = script.header.ads;
    }

    const std::string assets = o.assets.empty() ? defaultAssetDir() : o.assets;
    if (assets.empty())
        return fail("corvalis: no asset folder found (looked in " + executableDir() + "/../assets and " +
                    executableDir() + "/../share/corvalis/assets); build the project or pass --assets DIR");
    if (const std::string why = checkReadableDir(assets); !why.empty())
        return fail("corvalis: --assets " + assets + ": the asset folder " + why);

    std::string writable = o.writable;
    if (!writable.empty()) {
        if (const std::string why = prepareWritableDir(writable); !why.empty())
            return fail("corvalis: --writable " + writable + ": the folder " + why);
    } else {
        // Empty without a usable home folder: the session makes a temporary one and removes it.
        writable = defaultWritableDir();
    }

    // The window when there is a display to put it on. Known before the session starts: the
    // window has its own default frame and ads.
    bool windowed = !o.headless && !o.monkey.count && haveDisplay();
    if (!o.headless && !o.monkey.count && !windowed) {
        std::fprintf(stderr, "corvalis: no display, running headless\n");
        o.headless = true;
    }
    struct VideoGuard {
        bool on;
        ~VideoGuard() {
            if (on) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } video{windowed};
    if (windowed && !o.frameGiven && !(script.header.frame)) o.frame = kWindowFrame;
    if (!o.ads) o.ads = windowed ? AdsMode::None : AdsMode::Simulated;

    // The session (a fresh engine) lasts until the run's end; it removes the temporary writable
    // folder it may have made.
    HarnessOptions ho;
    ho.frame = o.frame;
    ho.network = o.network;
    ho.ads = *o.ads;
    ho.seed = o.seed ? *o.seed : std::random_device{}();
    ho.assets = assets;
    ho.writable = writable;
    ho.withoutHostMethods = o.withoutHostMethods;
    ho.hostClass = config.hostClass;
    ho.host = o.host;
    std::optional<Harness> session;
    try {
        session.emplace(ho);
    } catch (const HostUnavailable& e) {
        return fail(std::string("corvalis: --host jvm: ") + e.what());
    } catch (const std::runtime_error&) {
        return fail("corvalis: no writable folder could be made; pass --writable DIR");
    }
    Harness& harness = *session;

    std::unique_ptr<Recorder> recorder;
    if (!o.record.empty()) {
        // Recording over the script being played (or the trace) would lose it.
        std::error_code ec;
        const fs::path record = fs::weakly_canonical(o.record, ec);
        for (const std::string* other : {&o.script, &o.trace})
            if (!other->empty() && *other != "-" && fs::weakly_canonical(*other, ec) == record)
                return fail("corvalis: --record " + o.record + ": is the " + (other == &o.script ? "script" : "trace") +
                            " of this run; record to another file");
        ScriptHeader header;
        header.seed = ho.seed;
        header.frame = o.frame;
        header.network = o.network;
        header.ads = *o.ads;
        std::string why;
        recorder = Recorder::open(o.record, header, &why);
        if (!recorder) return fail("corvalis: --record " + o.record + ": " + why);
        recorder->attach(harness);
    }

    std::FILE* traceFile = nullptr;
    if (o.trace == "-") {
        traceFile = stdout;
    } else if (!o.trace.empty()) {
        traceFile = std::fopen(o.trace.c_str(), "w");
        if (!traceFile) return fail("corvalis: --trace " + o.trace + ": cannot write the file (" + std::strerror(errno) + ")");
    }

    double until = -1;
    if (o.until) until = *o.until;
    else if (!o.script.empty()) until = script.defaultUntil();
    else if (!windowed) until = kDefaultRunSeconds;

    int status = 0;
    {
        std::unique_ptr<Window> window;
        if (windowed) {
            std::string why;
            window = Window::open(o.frame, o.windowScale, &why);
            if (!window) {
                std::fprintf(stderr, "corvalis: %s; running headless\n", why.c_str());
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                video.on = false;
                windowed = false;
                if (!o.until && o.script.empty()) until = kDefaultRunSeconds;
            }
        }

        Trace::instance().setOutput(traceFile);
        Trace::instance().setRecording(false);  // lines go out; a long session keeps nothing
        // Sound is on by default only where a player listens: the window. Headless runs are
        // silent. Switched on after the trace is open, so that a missing audio device is traced.
        if (o.sound.value_or(windowed)) AudioEngine::instance().useRealOutput(true);

        if (window) {
            Window* w = window.get();
            harness.setExitPromptHandler([w] {
                w->askYesNo("Exit", "Do you want to quit the game?", [w] { w->requestQuit(); });
            });
            harness.setShareHandler([w](const std::string& path) {
                std::fprintf(stderr, "corvalis: host: image to share: %s\n", path.c_str());
                w->showSharedPicture(path);
            });
            setMessageBoxHandler([w](const std::string& title, const std::string& text) { w->showMessage(title, text); });
            setOpenURLHandler([](const std::string& url) {
                std::fprintf(stderr, "corvalis: opening %s\n", url.c_str());
                return SDL_OpenURL(url.c_str()) == 0;
            });
#ifdef __EMSCRIPTEN__
            installBrowserPlatform(harness, *w);
#endif
        }

        if (entry) harness.start(entry);
        else harness.runScene(createDemoScene());

        Run run{o, script, until};
#ifndef __EMSCRIPTEN__  // the page has one thread: no workers to write shots on
        harness.setShotsInBackground(true);
#endif
        if (o.monkey.count) {
            const MonkeyReport report = runMonkey(harness, o.monkey, ho.seed, o.network, o.until.value_or(-1));
            if (!report.ok) std::fprintf(stderr, "%s\n", report.failure.c_str());
            std::printf("%s\n", report.summary.c_str());
            if (!report.ok) status = 1;
        } else if (window) {
            runWindow(run, harness, *window, {});
        } else {
            runHeadless(run, harness);
        }
        if (run.failed) status = 1;
        // Every shot's file is whole before the run ends.
        if (!harness.finishShots()) status = 1;
        if (recorder) {
            // The window's clock may stand ahead of its last frame step; the replay ends at that step.
            std::string why;
            if (!recorder->finish(window ? harness.lastFrameTime() : harness.now(), &why)) {
                std::fprintf(stderr, "corvalis: --record %s: the recording could not be written (%s)\n",
                             o.record.c_str(), why.c_str());
                status = 1;
            }
        }

        harness.setExitPromptHandler(nullptr);
        harness.setShareHandler(nullptr);
        setMessageBoxHandler(nullptr);
        setOpenURLHandler(nullptr);
        window.reset();
    }
    if (video.on) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video.on = false;
    if (traceFile) {
        // A trace that did not all go out is a failed run, said so once at the end.
        int error = Trace::instance().outputError();
        errno = 0;
        const bool closed = traceFile == stdout ? std::fflush(stdout) == 0 : std::fclose(traceFile) == 0;
        if (!closed && !error) error = errno ? errno : EIO;
        if (error) {
            std::fprintf(stderr, "corvalis: --trace %s: the trace could not be written (%s)\n", o.trace.c_str(),
                         std::strerror(error));
            status = 1;
        }
    }
    return status;
}

}  // namespace engine
