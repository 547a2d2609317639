// The monkey: COUNT pseudo-random events played headless over every scene — taps and drags in
// and outside the design space, touches with ids 0..9 in any order, the back key, the app sent
// to the background and back, the network coming and going — repeatable from the seed. Most
// touches land on what the scene on screen can be touched by (touch listeners' nodes and the
// widgets), so that it reaches the activities and plays in them. With --pct-guided a share of
// the events plays the scene's next step as the game's guide tells it (the right tool dragged
// over its area, the right thumbnail tapped), so that steps that unlock one after another are
// reached and every step's state gets the random events too.
//
// While it plays it checks what must always hold: input is never switched off for more than 3 s
// of game time in the foreground; the nodes and emitters alive when a scene settles do not grow
// from one visit of that scene to the next; every global the game declares a range for stays in
// it; the scene on screen is one the game declares. The first broken one ends the run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace engine {

class Session;

// Guided: the scene's next step as a player would play it, from the game's guide
// (GameManifest::guide); nothing while the guide has nothing to play (the player waits), a plain
// tap for a game without a guide.
enum class MonkeyEvent { Touch, Drag, MultiTouch, Back, Background, Network, Guided };
inline constexpr int kMonkeyEventKinds = 7;

struct MonkeyOptions {
    std::uint64_t count = 0;  // 0: no monkey
    double throttle = 0.1;    // game seconds from one event to the next
    // Percentage of each kind of event, -1 where not given: those share what the given ones
    // leave of 100, in proportion to their defaults.
    std::array<int, kMonkeyEventKinds> percent{-1, -1, -1, -1, -1, -1, -1};
};

// The command line: --monkey COUNT, --throttle MS and --pct-touch, --pct-drag, --pct-multitouch,
// --pct-back, --pct-background, --pct-network, --pct-guided P.
bool isMonkeyOption(const std::string& opt);
// Reads one of them; false with the one-line message in `error` on a bad value.
bool parseMonkeyOption(const std::string& opt, const std::string& value, MonkeyOptions& o, std::string& error);
// What is wrong with the options as a whole (empty when fine).
std::string checkMonkeyOptions(const MonkeyOptions& o);
// The monkey's lines of the usage synopsis, and of --help.
std::string monkeySynopsisText();
std::string monkeyUsageText();
// Each kind's share of the events, summing to 100 (the defaults filling in what is not given).
std::array<double, kMonkeyEventKinds> monkeyWeights(const MonkeyOptions& o);

struct MonkeyReport {
    bool ok = true;
    std::uint64_t events = 0;  // events played
    std::string summary;       // the one line printed at the end
    std::string failure;       // the invariant broken, with the event number and the seed
};

// Plays the monkey on a started session until COUNT events, the first broken invariant, the game
// asking to quit or game time `until` (< 0: no limit).
MonkeyReport runMonkey(Session& h, const MonkeyOptions& o, std::uint32_t seed, bool network, double until = -1);

}  // namespace engine
