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
#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/StopSignal.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Application.h"
#include "engine/runner/BrowserLoop.h"
#include "engine/runner/BrowserPlatform.h"
#include "engine/runner/DemoScene.h"
#include "engine/runner/Dump.h"
#include "engine/runner/Paths.h"
#include "engine/runner/Process.h"
#include "engine/runner/SharedPictures.h"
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
bool execute(const ScriptCommand& c, Session& h, Window* window) {
    if (playInput(c, h)) return true;
    using V = ScriptCommand::Verb;
    switch (c.verb) {
        case V::Shot: return h.shot(c.file);
        case V::Dump: return writeDumpFile(h.dump(), c.file);
        case V::Answer:
            if (window) answerDialog(*window, c.on);
            break;
        default: break;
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
bool runInputLines(Run& run, size_t begin, size_t end, Session& h) {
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
bool runObservingLines(Run& run, size_t begin, size_t end, Session& h) {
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
bool playUntil(Run& run, Session& h, double target) {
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

void runHeadless(Run& run, Session& h) { playUntil(run, h, run.until); }

// The window's game loop: the game clock advances by the real time passed (clamped, times the
// speed) but always in whole frame steps of 1/60 s, like the headless clock, so that a session
// recorded here replays exactly headless, whatever the length of the window's frames. One frame
// of it is `advance` then `present`: the desktop runs them in a loop that waits for the display's
// refresh, the browser calls them from its own frame (BrowserLoop.h).
class WindowLoop final : public FrameLoop {
public:
    WindowLoop(Run& run, Session& h, Window& window, std::function<void()> eachFrame)
        : run_(run), h_(h), window_(window), eachFrame_(std::move(eachFrame)),
          frequency_(double(SDL_GetPerformanceFrequency())), last_(SDL_GetPerformanceCounter()), target_(h.now()) {
        h.setRenderEveryFrame(true);
        h.setDrawOnlyShownFrame(true);  // steps caught up after a late frame are not drawn
        run.window = &window;  // the script's answers go to its dialog
    }
    ~WindowLoop() override { h_.setDrawOnlyShownFrame(false); }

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

    void present() override {
        h_.drawShownFrame();
        window_.draw(h_.now());
    }

    // The part of the display's refresh interval this frame has left.
    double rest() const {
        const double spent = double(SDL_GetPerformanceCounter() - frameStart_) / frequency_;
        return window_.refreshInterval() - spent;
    }

private:
    Run& run_;
    Session& h_;
    Window& window_;
    std::function<void()> eachFrame_;
    double frequency_;
    Uint64 last_, frameStart_ = 0;
    double target_;  // where the game clock should be by now
};

void runWindow(Run& run, Session& h, Window& window, const std::function<void()>& eachFrame) {
    WindowLoop loop(run, h, window, eachFrame);
#ifdef __EMSCRIPTEN__
    runBrowserLoop(loop);  // does not return: the page's frames run the loop from now on
#else
    while (loop.advance()) {
        loop.present();
        // One frame per refresh of the display; a slow frame is made up for in whole steps of
        // 1/60 s, up to kMaxWindowStep of wall time a frame.
        if (const double rest = loop.rest(); rest > 0.001) SDL_Delay(Uint32(rest * 1000));
    }
#endif
}

// True when SDL can show a window here: the video driver it chose is a real one, not a
// placeholder that draws for no one (without a display SDL falls back to "offscreen").
bool haveDisplay() {
    auto placeholder = [](const char* driver) {
        return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    };
    if (placeholder(std::getenv("SDL_VIDEODRIVER"))) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (placeholder(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

}  // namespace

std::string versionText() {
    std::string text = "corvalis " CORVALIS_VERSION;
    if (const std::string commit = CORVALIS_GIT_COMMIT; !commit.empty()) text += " (git " + commit + ")";
    return text + "\n";
}

bool playInWindow(Session& session, Window& window, const Script& script, double until, double speed,
                  const std::function<void()>& eachFrame) {
    RunOptions options;
    options.speed = speed;
    Run run{options, script, until};
    runWindow(run, session, window, eachFrame);
    return !run.failed;
}

std::string defaultWritableDir() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::string(home) + "/.local/share";
    if (!base.empty()) {
        const std::string dir = base + "/corvalis";
        if (prepareWritableDir(dir).empty()) return dir;
    }
    return {};
}

void openWebPagesFrom(Window& window, bool scripted) {
    if (!scripted) {
        setOpenURLHandler([](const std::string& url) {
            std::fprintf(stderr, "corvalis: opening %s\n", url.c_str());
            return SDL_OpenURL(url.c_str()) == 0;
        });
        return;
    }
    Window* w = &window;
    setOpenURLHandler([w](const std::string& url) {
        std::fprintf(stderr, "corvalis: a scripted run does not open %s\n", url.c_str());
        w->showMessage("Web page", "A player's press opens this page in the browser:\n" + url);
        return true;
    });
}

int runMain(int argc, char** argv, NativeStartEntry entry) { return runMain(argc, argv, entry, RunnerConfig{}); }

namespace {

// One line on standard error; the exit status of bad input.
int failWith(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

// SDL's video, while the window may need it.
struct VideoGuard {
    bool on = false;
    ~VideoGuard() { quit(); }
    void quit() {
        if (on) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        on = false;
    }
};

// The program from its command line to its exit status: prepared (options, script, folders, the
// window or not), its outputs opened (the session, the recording, the trace), played, closed.
// Members are let go in the reverse order: the recorder, then the session, then the video.
struct Program {
    RunOptions o;
    Script script;
    std::string assets, writable;
    bool windowed = false;
    VideoGuard video;
    double until = -1;  // < 0: no limit
    SessionOptions sessionOptions;
    std::optional<Session> session;
    std::unique_ptr<Recorder> recorder;
    std::FILE* traceFile = nullptr;
    std::string temporaryWritable;  // the window's folder when there is no home folder
};

// The run's outputs (the trace, the recording, the script's shots and dumps) never name one of
// its inputs (the script, a file in the asset folder) nor, for a shot or dump, the trace or the
// recording: writing there would destroy what the run reads or writes. An exit status (2) when one
// does.
std::optional<int> refuseOutputsNamingInputs(const Program& p) {
    const RunOptions& o = p.o;
    std::error_code ec;
    auto canonical = [&ec](const std::string& path) { return fs::weakly_canonical(path, ec); };
    auto same = [&](const std::string& a, const std::string& b) {
        if (a.empty() || b.empty()) return false;
        std::error_code e;
        if (fs::exists(a, e) && fs::exists(b, e)) return fs::equivalent(a, b, e);
        return canonical(a) == canonical(b);
    };
    const fs::path assets = canonical(p.assets);
    auto inAssets = [&](const std::string& path) {
        const fs::path rel = canonical(path).lexically_relative(assets);
        return !rel.empty() && *rel.begin() != "..";
    };
    // What `path` is among the inputs (and, for a file the script writes, the other outputs).
    auto input = [&](const std::string& path, bool fromScript) -> std::string {
        if (same(path, o.script)) return "the script of this run";
        if (inAssets(path)) return "in the asset folder " + p.assets;
        if (fromScript && o.trace != "-" && same(path, o.trace)) return "the trace of this run";
        if (fromScript && same(path, o.record)) return "the recording of this run";
        return {};
    };
    if (o.trace != "-")
        if (const std::string what = input(o.trace, false); !what.empty())
            return failWith("corvalis: --trace " + o.trace + ": is " + what + "; write the trace to another file");
    if (const std::string what = input(o.record, false); !what.empty() || same(o.record, o.trace))
        return failWith("corvalis: --record " + o.record + ": is " + (what.empty() ? "the trace of this run" : what) +
                        "; record to another file");
    for (const ScriptCommand& c : p.script.commands) {
        if (c.verb != ScriptCommand::Verb::Shot && c.verb != ScriptCommand::Verb::Dump) continue;
        if (const std::string what = input(c.file, true); !what.empty())
            return failWith(o.script + ":" + std::to_string(c.line) + ": " + verbName(c.verb) + " " + c.file + " is " +
                            what + "; write it to another file");
    }
    return std::nullopt;
}

// The command line read and checked, the script loaded (its header filling in what the command
// line leaves open), the folders checked, a display looked for. An exit status when the program
// ends here (--help, --version, bad input), else nothing.
std::optional<int> prepare(Program& p, int argc, char** argv) {
    RunOptions& o = p.o;
    std::string error;
    if (!parseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), o, error))
        return failWith("corvalis: " + error);
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }

    if (!o.script.empty()) {
        p.script = loadScript(o.script);
        if (!p.script.ok()) return failWith("corvalis: " + p.script.error);
        // A recording replays in the session it was made in, unless the command line says otherwise.
        const ScriptHeader& header = p.script.header;
        if (!o.seed && header.seed) o.seed = header.seed;
        if (!o.frameGiven && header.frame) o.frame = *header.frame;
        if (!o.networkGiven && header.network) o.network = *header.network;
        if (!o.ads && header.ads) o.ads = header.ads;
    }

    p.assets = o.assets.empty() ? defaultAssetDir() : o.assets;
    if (p.assets.empty())
        return failWith("corvalis: no asset folder found (looked in " + executableDir() + "/../assets and " +
                        executableDir() + "/../share/corvalis/assets); build the project or pass --assets DIR");
    if (const std::string why = checkReadableDir(p.assets); !why.empty())
        return failWith("corvalis: --assets " + p.assets + ": the asset folder " + why);

    if (const std::optional<int> exit = refuseOutputsNamingInputs(p)) return exit;

    // The window when there is a display to put it on. Known before the session starts: the
    // window has its own default frame and ads, and the player's folder.
    p.windowed = !o.headless && !o.monkey.count && haveDisplay();
    if (!o.headless && !o.monkey.count && !p.windowed) {
        std::fprintf(stderr, "corvalis: no display, running headless\n");
        o.headless = true;
    }

    p.writable = o.writable;
    if (!p.writable.empty()) {
        if (const std::string why = prepareWritableDir(p.writable); !why.empty())
            return failWith("corvalis: --writable " + p.writable + ": the folder " + why);
    } else if (p.windowed) {
        // The player's folder; without a usable home folder a temporary one, which the player is
        // told of and which stays when it holds a picture the window said it saved.
        p.writable = defaultWritableDir();
        if (p.writable.empty()) {
            std::error_code ec;
            fs::path base = fs::temp_directory_path(ec);
            if (ec) base = "/tmp";
            std::string made = (base / "corvalis-XXXXXX").string();
            if (!mkdtemp(made.data())) return failWith("corvalis: no writable folder could be made; pass --writable DIR");
            p.writable = p.temporaryWritable = made;
            std::fprintf(stderr,
                         "corvalis: no usable home folder ($XDG_DATA_HOME, $HOME): pictures are saved in the "
                         "temporary folder %s, which is kept at exit when it holds one\n",
                         made.c_str());
        }
    }
    // Headless runs and the monkey without --writable: the session's own fresh folder, removed
    // at exit, so that a run never writes over the player's pictures.
    p.video.on = p.windowed;
    if (p.windowed && !o.frameGiven && !(p.script.header.frame)) o.frame = kWindowFrame;
    if (!o.ads) o.ads = p.windowed ? AdsMode::None : AdsMode::Simulated;

    if (o.until) p.until = *o.until;
    else if (!o.script.empty()) p.until = p.script.defaultUntil();
    else if (!p.windowed) p.until = kDefaultRunSeconds;
    return std::nullopt;
}

// The session (a fresh engine, until the run's end; it removes the temporary writable folder it
// may have made), the recording and the trace file. An exit status when one cannot be had.
std::optional<int> openOutputs(Program& p, const RunnerConfig& config) {
    const RunOptions& o = p.o;
    SessionOptions& ho = p.sessionOptions;
    ho.frame = o.frame;
    ho.network = o.network;
    ho.ads = *o.ads;
    ho.seed = o.seed ? *o.seed : std::random_device{}();
    ho.assets = p.assets;
    ho.writable = p.writable;
    ho.withoutHostMethods = o.withoutHostMethods;
    ho.hostClass = config.hostClass;
    ho.host = o.host;
    try {
        p.session.emplace(ho);
    } catch (const HostUnavailable& e) {
        return failWith(std::string("corvalis: --host jvm: ") + e.what());
    } catch (const std::runtime_error&) {
        return failWith("corvalis: no writable folder could be made; pass --writable DIR");
    }

    if (!o.record.empty()) {
        ScriptHeader header;
        header.format = kRecordingFormat;
        header.version = CORVALIS_VERSION;
        header.seed = ho.seed;
        header.frame = o.frame;
        header.network = o.network;
        header.ads = *o.ads;
        std::string why;
        p.recorder = Recorder::open(o.record, header, &why);
        if (!p.recorder) return failWith("corvalis: --record " + o.record + ": " + why);
        p.recorder->attach(*p.session);
    }

    // A replay of a recording with an end line checks its trace against it.
    if (p.script.end) Trace::instance().setDigesting(true);

    if (o.trace == "-") {
        if (standardOutputWasClosed()) return failWith("corvalis: --trace -: standard output is closed");
        p.traceFile = stdout;
    } else if (!o.trace.empty()) {
        p.traceFile = std::fopen(o.trace.c_str(), "w");
        if (!p.traceFile)
            return failWith("corvalis: --trace " + o.trace + ": cannot write the file (" + std::strerror(errno) + ")");
    }
    return std::nullopt;
}

// The window opened (or headless when it cannot be), the game started and played: by the monkey,
// in the window or headless; the shots and the recording finished. 1 when something of the run
// could not be done, else 0.
int playGame(Program& p, NativeStartEntry entry) {
    const RunOptions& o = p.o;
    Session& session = *p.session;
    int status = 0;
    std::unique_ptr<Window> window;
    if (p.windowed) {
        std::string why;
        window = Window::open(o.frame, o.windowScale, &why);
#ifndef __EMSCRIPTEN__
        if (window) {
            const std::string icon = defaultWindowIcon();
            if (icon.empty() || !window->setIcon(icon))
                std::fprintf(stderr, "corvalis: the window's icon was not found (looked beside the program)\n");
        }
#endif
        if (!window) {
            std::fprintf(stderr, "corvalis: %s; running headless\n", why.c_str());
            p.video.quit();
            p.windowed = false;
            if (!o.until && o.script.empty()) p.until = kDefaultRunSeconds;
        }
    }

    Trace::instance().setOutput(p.traceFile);
    Trace::instance().setRecording(false);  // lines go out; a long session keeps nothing
    // Sound is on by default only where a player listens: the window. Headless runs are
    // silent. Switched on after the trace is open, so that a missing audio device is traced.
#ifdef __EMSCRIPTEN__
    setBrowserSoundWanted(o.sound.value_or(p.windowed));  // opened on the player's first touch
#else
    if (o.sound.value_or(p.windowed)) AudioEngine::instance().useRealOutput(true);
#endif

    if (window) {
        Window* w = window.get();
        session.setExitPromptHandler([w] {
            w->askYesNo("Exit", "Do you want to quit the game?", [w] { w->requestQuit(); });
        });
        // The desktop host keeps each shared picture in the player's pictures folder, under a name
        // of its own, and names that file; the message names the capture itself only when it
        // cannot.
        const std::string pictures = o.pictures.empty() ? defaultPicturesFolder() : o.pictures;
        const bool temporary = !p.temporaryWritable.empty();
        session.setShareHandler([w, pictures, temporary](const std::string& path) {
            std::fprintf(stderr, "corvalis: host: image to share: %s\n", path.c_str());
            std::string why = "there is no home folder";
            const std::string kept = pictures.empty() ? std::string() : keepSharedPicture(path, pictures, &why);
            if (!kept.empty()) std::fprintf(stderr, "corvalis: host: picture kept as %s\n", kept.c_str());
            else std::fprintf(stderr, "corvalis: host: the picture could not be kept in the pictures folder: %s\n", why.c_str());
            const fs::path shown(kept.empty() ? path : kept);
            w->showMessage("Picture saved", std::string("The picture was saved in the ") +
                                                (kept.empty() && temporary ? "temporary folder\n" : "folder\n") +
                                                shown.parent_path().string() + "\nas " + shown.filename().string());
        });
        setMessageBoxHandler([w](const std::string& title, const std::string& text) { w->showMessage(title, text); });
        openWebPagesFrom(*w, !o.script.empty());
        // The rate prompt, as the game's own dialog; "Rate" opens the store page as above.
        RatePlugin::instance().setPromptHandler([w] { w->askRating(); });
#ifdef __EMSCRIPTEN__
        installBrowserPlatform(session, *w);
#endif
    } else if (!o.pictures.empty()) {
        // Headless runs keep shared pictures only when asked to.
        session.setShareHandler([folder = o.pictures](const std::string& path) {
            std::string why;
            const std::string kept = keepSharedPicture(path, folder, &why);
            if (!kept.empty()) std::fprintf(stderr, "corvalis: host: picture kept as %s\n", kept.c_str());
            else std::fprintf(stderr, "corvalis: --pictures %s: the picture could not be kept: %s\n", folder.c_str(), why.c_str());
        });
    }

    if (entry) session.start(entry);
    else session.runScene(createDemoScene());

    Run run{o, p.script, p.until};
#ifndef __EMSCRIPTEN__  // the page has one thread: no workers to write shots on
    session.setShotsInBackground(true);
#endif
    if (o.monkey.count) {
        const MonkeyReport report = runMonkey(session, o.monkey, p.sessionOptions.seed, o.network, o.until.value_or(-1));
        if (!report.ok) std::fprintf(stderr, "corvalis: %s\n", report.failure.c_str());
        // The summary is the monkey's result: one that reaches no one fails the run.
        errno = 0;
        const bool written = !standardOutputWasClosed() && std::printf("%s\n", report.summary.c_str()) >= 0 &&
                             std::fflush(stdout) == 0;
        if (!written) {
            std::fprintf(stderr, "corvalis: --monkey: the summary could not be written (%s)\n",
                         standardOutputWasClosed() ? "standard output is closed" : std::strerror(errno ? errno : EIO));
            status = 1;
        }
        if (!report.ok) status = 1;
    } else if (window) {
        runWindow(run, session, *window, {});
    } else {
        runHeadless(run, session);
    }
    if (run.failed) status = 1;
    // Every shot's file is whole before the run ends.
    if (!session.finishShots()) status = 1;
    if (p.script.end && !o.monkey.count) {
        // A recording's session replayed: its trace must be the recorded one, event for event.
        const Trace::Digest& got = Trace::instance().digest();
        const RecordingEnd& want = *p.script.end;
        if (got.events != want.events || got.hash != want.trace) {
            const ScriptHeader& h = p.script.header;
            std::fprintf(stderr,
                         "corvalis: --script %s: the replay differs from the recorded session: its trace has %llu "
                         "events (digest %016llx), the recording's %llu (digest %016llx)%s%s\n",
                         o.script.c_str(), (unsigned long long)got.events, (unsigned long long)got.hash,
                         (unsigned long long)want.events, (unsigned long long)want.trace,
                         h.version ? "; recorded by corvalis " : "", h.version ? h.version->c_str() : "");
            if (o.exactReplay) status = 1;
        }
    }
    if (p.recorder) {
        // The window's clock may stand ahead of its last frame step; the replay ends at that step.
        std::string why;
        if (!p.recorder->finish(window ? session.lastFrameTime() : session.now(), &why)) {
            if (!p.recorder->reported())
                std::fprintf(stderr, "corvalis: --record %s: the recording could not be written (%s)\n",
                             o.record.c_str(), why.c_str());
            status = 1;
        }
    }

    session.setExitPromptHandler(nullptr);
    session.setShareHandler(nullptr);
    setMessageBoxHandler(nullptr);
    setOpenURLHandler(nullptr);
    return status;
}

// The window's video let go and the trace closed: `status`, or 1 when the trace did not all go out.
// The window's temporary writable folder removed when empty: a picture the window said it saved
// there stays, and the player is told.
void removeEmptyTemporaryFolder(const Program& p) {
    if (p.temporaryWritable.empty()) return;
    std::error_code ec;
    if (!fs::remove(p.temporaryWritable, ec) && fs::exists(p.temporaryWritable, ec))
        std::fprintf(stderr, "corvalis: the temporary folder %s is kept: it holds the pictures saved in it\n",
                     p.temporaryWritable.c_str());
}

int closeOutputs(Program& p, int status) {
    p.video.quit();
    removeEmptyTemporaryFolder(p);
    if (p.traceFile) {
        // A trace that did not all go out is a failed run, said so once at the end.
        int error = Trace::instance().outputError();
        errno = 0;
        const bool closed = p.traceFile == stdout ? std::fflush(stdout) == 0 : std::fclose(p.traceFile) == 0;
        if (!closed && !error) error = errno ? errno : EIO;
        if (error) {
            std::fprintf(stderr, "corvalis: --trace %s: the trace could not be written (%s)\n", p.o.trace.c_str(),
                         std::strerror(error));
            status = 1;
        }
    }
    return status;
}

}  // namespace

int runMain(int argc, char** argv, NativeStartEntry entry, const RunnerConfig& config) {
    prepareProcess();
    Program p;
    if (const std::optional<int> exit = prepare(p, argc, argv)) return *exit;
    if (const std::optional<int> exit = openOutputs(p, config)) {
        removeEmptyTemporaryFolder(p);
        return *exit;
    }
    const int status = playGame(p, entry);
    if (const int signal = stopSignal())
        std::fprintf(stderr, "corvalis: %s: the run ended as quit ends it\n", stopSignalName(signal));
    return closeOutputs(p, status);
}

}  // namespace engine
