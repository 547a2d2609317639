// corvalis-assets: writes the game's placeholder asset pack (images, particle descriptions, sounds and
// the font) into one folder, and a contact sheet of every image beside it.
//
//   corvalis-assets --out DIR --espeak PROGRAM --font TTF --font-licence FILE [--sheet PNG] [--icons DIR]
//                   [--facts JSON] [--web-icons DIR]
//   corvalis-assets --contact-sheet OUT.png --font TTF [--title TEXT] IN.png...
//
// --icons writes the launcher icon in the hicolor theme's layout, DIR/<N>x<N>/apps/corvalis.png, and
// as SVG in DIR/scalable/apps/corvalis.svg. --web-icons writes the web app's: icon-192.png,
// icon-512.png, icon-maskable-512.png and favicon-32.png.
// --facts writes what the art holds that a player must read or aim with, per image, as boxes in the
// image's pixels (origin top-left, y down): {"images": {"NAME": {"size": [w, h], "facts": [{"kind":
// "text", "text": "SOAP", "box": [x, y, w, h]}, ...]}}}. Kinds: "text" (a label's ink), "shape" (what
// a label sits in), "working" (a tool's working end), "card" (a thumbnail's card), "face" (a panel's
// face), "tile" (a category tile). Tests read it with the game's dumps.
// The second form makes a contact sheet of any PNG files, each under its file name (./run.sh
// makes one of the demo's shots).
//
// The output is deterministic. A file whose bytes did not change is not rewritten, so its time stamp
// stays; files left over from an earlier pack (a renamed asset) are removed, but only in a folder that
// this program created (it marks it), never in a folder it did not make.

#include "ContactSheet.h"
#include "Pack.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace assets;

namespace {

// Presence of this file is what lets a run delete from the folder. Renaming it would make existing
// packs count as foreign, because they are non-empty and lack the new name, so their stale files
// would stay.
constexpr const char* kMarker = ".corvalis-asset-pack";
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

struct Options {
    fs::path out, sheet, icons, facts, webIcons;
    Tools tools;
};

[[noreturn]] void usage(const std::string& why) {
    std::cerr << "corvalis-assets: " << why << "\n"
              << "usage: corvalis-assets --out DIR --espeak PROGRAM --font TTF --font-licence FILE [--sheet PNG] [--icons DIR]"
                 " [--facts JSON] [--web-icons DIR]\n";
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--out") o.out = value();
        else if (a == "--sheet") o.sheet = value();
        else if (a == "--icons") o.icons = value();
        else if (a == "--facts") o.facts = value();
        else if (a == "--web-icons") o.webIcons = value();
        else if (a == "--espeak") o.tools.espeak = value();
        else if (a == "--font") o.tools.font = value();
        else if (a == "--font-licence") o.tools.fontLicence = value();
        else usage("unknown argument " + a);
    }
    if (o.out.empty()) usage("--out is required");
    if (o.tools.font.empty() || !fs::exists(o.tools.font))
        usage("the font " + o.tools.font + " is missing: install the Debian package fonts-dejavu-core (scripts/setup.sh)");
    if (o.tools.espeak.empty() || !fs::exists(o.tools.espeak))
        usage("espeak-ng (" + o.tools.espeak + ") is missing: install the Debian package espeak-ng (scripts/setup.sh)");
    return o;
}

// Writes only when the content differs, so unchanged files keep their time stamps.
bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // The cheap tests come first: a size mismatch settles it without reading the old file. If
    // file_size fails it returns the largest uintmax_t, which matches no real size, so the file is
    // simply written again.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size() && readFile(path.string()) == bytes) return false;
    // The temporary sits in the target's own folder, so the rename stays on one file system and
    // the target is replaced in a single step. The folder must already exist; callers create it.
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename below. A failed
        // open also ends in the throw, because writing to an unopened stream sets its error state.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
    return true;
}

// Creates the pack folder (marked as ours) or checks that an existing one is ours.
bool preparePackFolder(const fs::path& out) {
    if (!fs::exists(out)) {
        fs::create_directories(out);
        std::ofstream(out / kMarker) << "Made by corvalis-assets; files here that it does not make are removed.\n";
        return true;
    }
    // The result tells main whether it may delete leftovers. False does not stop the pack from
    // being written; it only turns the clean-up off.
    if (fs::exists(out / kMarker)) return true;
    if (fs::is_empty(out)) {
        std::ofstream(out / kMarker) << "Made by corvalis-assets; files here that it does not make are removed.\n";
        return true;
    }
    std::cerr << "corvalis-assets: " << out << " holds files it did not make; leaving extra files alone\n";
    return false;
}

// corvalis-assets --contact-sheet OUT.png --font TTF [--title TEXT] IN.png...
int contactSheetOfFiles(int argc, char** argv) {
    // Returns the exit code instead of exiting, so each caller has to return it in turn.
    auto fail = [](const std::string& why) {
        std::cerr << "corvalis-assets: " << why << "\n"
                  << "usage: corvalis-assets --contact-sheet OUT.png --font TTF [--title TEXT] IN.png...\n";
        return 2;
    };
    std::string out, font, title;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--contact-sheet" || a == "--font" || a == "--title") {
            // The nested conditional yields a reference to one of the three strings, and the
            // assignment goes into that one.
            if (i + 1 >= argc) return fail(a + " needs a value");
            (a == "--contact-sheet" ? out : a == "--font" ? font : title) = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            return fail("unknown argument " + a);
        } else {
            inputs.push_back(a);
        }
    }
    if (out.empty()) return fail("--contact-sheet needs the sheet's file name");
    if (font.empty() || !fs::exists(font)) return fail("the font '" + font + "' is missing (--font TTF)");
    if (inputs.empty()) return fail("no PNG files to put on the sheet");
    if (title.empty()) title = std::to_string(inputs.size()) + " images";
    try {
        loadFont(font);
        // Portrait shots: a picture box of the frame's shape (9:16, 3:4, ...), 240 high, eight to a row.
        writeIfChanged(out, composeFileSheet(inputs, title, SheetLayout{0, 240, 8}));
    } catch (const std::exception& e) {
        std::cerr << "corvalis-assets: contact sheet: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::vector<uint8_t> factsJson(const Pack& pack, const std::vector<std::vector<Fact>>& facts) {
    std::string j = "{\"images\": {";
    bool firstImage = true;
    char num[160];
    for (size_t i = 0; i < pack.images.size(); ++i) {
        if (facts[i].empty()) continue;
        const ImageRecipe& item = pack.images[i];
        j += firstImage ? "\n" : ",\n";
        firstImage = false;
        std::snprintf(num, sizeof num, "{\"size\": [%d, %d], \"facts\": [", item.width, item.height);
        j += "  " + jsonString(item.name) + ": " + num;
        for (size_t k = 0; k < facts[i].size(); ++k) {
            const Fact& f = facts[i][k];
            std::snprintf(num, sizeof num, "\"box\": [%.2f, %.2f, %.2f, %.2f]}", f.x, f.y, f.w, f.h);
            j += (k ? ", " : "") + std::string("{\"kind\": ") + jsonString(f.kind) +
                 (f.text.empty() ? "" : ", \"text\": " + jsonString(f.text)) + ", " + num;
        }
        j += "]}";
    }
    j += "\n}}\n";
    return {j.begin(), j.end()};
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--contact-sheet") return contactSheetOfFiles(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    const Options opt = parse(argc, argv);

    Pack pack;
    try {
        loadFont(opt.tools.font);
        addScreenArt(pack);
        addSpaArt(pack);
        addMakeupArt(pack);
        addDressUpArt(pack);
        addParticles(pack);
        addSounds(pack, opt.tools);
        addFont(pack, opt.tools);
    } catch (const std::exception& e) {
        std::cerr << "corvalis-assets: " << e.what() << "\n";
        return 1;
    }

    std::set<std::string> names;
    for (const auto& s : pack.images)
        if (!names.insert(s.name).second) { std::cerr << "corvalis-assets: duplicate asset " << s.name << "\n"; return 1; }
    for (const auto& s : pack.files)
        if (!names.insert(s.name).second) { std::cerr << "corvalis-assets: duplicate asset " << s.name << "\n"; return 1; }

    const bool ours = preparePackFolder(opt.out);

    const size_t jobs = pack.images.size() + pack.files.size();
    std::vector<SheetCell> cells(pack.images.size());
    std::vector<std::vector<Fact>> facts(pack.images.size());
    std::atomic<size_t> next{0};
    std::atomic<int> written{0};
    std::mutex errorsMutex;
    std::vector<std::string> errors, warnings;

    auto worker = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs;) {
            std::string name;
            try {
                std::vector<uint8_t> bytes;
                if (i < pack.images.size()) {
                    const ImageRecipe& item = pack.images[i];
                    name = item.name;
                    Image img(item.width, item.height);
                    {
                        const FactRecorder recorder;
                        item.draw(img);
                        facts[i] = recorder.facts();
                    }
                    if (cairo_status(img.cr()) != CAIRO_STATUS_SUCCESS)
                        throw std::runtime_error(cairo_status_to_string(cairo_status(img.cr())));
                    if (!item.mayTouchEdge && img.touchesEdge()) {
                        std::lock_guard lock(errorsMutex);
                        warnings.push_back(item.name + ": the art touches the image's edge (cut off?)");
                    }
                    bytes = img.png();
                    if (!opt.sheet.empty()) cells[i] = makeSheetCell(img, item.name);
                } else {
                    const FileRecipe& item = pack.files[i - pack.images.size()];
                    name = item.name;
                    bytes = item.make();
                }
                if (writeIfChanged(opt.out / name, bytes)) ++written;
            } catch (const std::exception& e) {
                std::lock_guard lock(errorsMutex);
                errors.push_back(name + ": " + e.what());
            }
        }
    };
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    for (const auto& w : warnings) std::cerr << "corvalis-assets: warning: " << w << "\n";
    if (!errors.empty()) {
        for (const auto& e : errors) std::cerr << "corvalis-assets: " << e << "\n";
        return 1;
    }

    int removed = 0;
    if (ours) {
        for (const auto& entry : fs::directory_iterator(opt.out)) {
            const std::string n = entry.path().filename().string();
            if (entry.is_regular_file() && n != kMarker && !names.count(n)) {
                fs::remove(entry.path());
                ++removed;
            }
        }
    }

    if (!opt.sheet.empty()) {
        try {
            writeIfChanged(opt.sheet, composeSheet(cells, "Corvalis asset pack: " + std::to_string(cells.size()) + " images"));
        } catch (const std::exception& e) {
            std::cerr << "corvalis-assets: contact sheet: " << e.what() << "\n";
            return 1;
        }
    }

    if (!opt.facts.empty()) {
        try {
            writeIfChanged(opt.facts, factsJson(pack, facts));
        } catch (const std::exception& e) {
            std::cerr << "corvalis-assets: facts: " << e.what() << "\n";
            return 1;
        }
    }

    if (!opt.icons.empty()) {
        try {
            for (const int size : kIconSizes) {
                const fs::path dir = opt.icons / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
                fs::create_directories(dir);
                Image img(size, size);
                drawAppIcon(img);
                writeIfChanged(dir / "corvalis.png", img.png());
            }
            const fs::path scalable = opt.icons / "scalable" / "apps";
            fs::create_directories(scalable);
            writeIfChanged(scalable / "corvalis.svg", appIconSvg(256));
        } catch (const std::exception& e) {
            std::cerr << "corvalis-assets: icons: " << e.what() << "\n";
            return 1;
        }
    }

    if (!opt.webIcons.empty()) {
        try {
            fs::create_directories(opt.webIcons);
            const struct {
                const char* name;
                int size;
                bool maskable;
            } webIcons[] = {{"icon-192.png", 192, false}, {"icon-512.png", 512, false},
                            {"icon-maskable-512.png", 512, true}, {"favicon-32.png", 32, false}};
            for (const auto& icon : webIcons) {
                Image img(icon.size, icon.size);
                if (icon.maskable) drawMaskableAppIcon(img);
                else drawAppIcon(img);
                writeIfChanged(opt.webIcons / icon.name, img.png());
            }
        } catch (const std::exception& e) {
            std::cerr << "corvalis-assets: web icons: " << e.what() << "\n";
            return 1;
        }
    }

    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("corvalis-assets: %zu images, %zu other files in %s (%d written, %d removed) in %.1f s\n",
                pack.images.size(), pack.files.size(), opt.out.string().c_str(), written.load(), removed, secs);
    return 0;
}
