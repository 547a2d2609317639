// The browser build's scaled copies made by hand are its own cairo's and pixman's to the byte (the
// libraries scripts/web-deps.sh builds, pixman's SSE2 paths in WebAssembly SIMD): every case of
// tests/support/BilinearCases.h, made both ways in WebAssembly. Built by the browser build's target
// bilinear-check and run under node by scripts/test-web.sh; prints each case that differs and
// exits 1 if any does.
//
// node bilinear-check.js --time  also times the page's full-window copies both ways (the median
// of 9 of each, ms), for docs/WEB.md.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/BilinearCases.h"

namespace {

void timeCopies() {
    using bilinear_cases::Case;
    using bilinear_cases::Made;
    const Case copies[] = {{768, 1024, 1170, 1560, Made::Whole, {}}, {768, 1024, 1170, 1560, Made::Tiled, {}},
                           {768, 1024, 1224, 1632, Made::Whole, {}}, {768, 1024, 1224, 1632, Made::Tiled, {}},
                           {768, 1024, 648, 864, Made::Whole, {}},   {1170, 1560, 768, 1024, Made::Whole, {}},
                           // Small images scaled up (particles, icons).
                           {24, 24, 72, 72, Made::Whole, {}},       {64, 64, 100, 100, Made::Whole, {}},
                           // The rub: tiles of the face's copy painted again under the soap.
                           {768, 1024, 1170, 1560, Made::Refiltered, {400, 500, 700, 800}},
                           {768, 1024, 1170, 1560, Made::Refiltered, {500, 600, 560, 660}}};
    for (const Case& c : copies) {
        cairo_surface_t* image = bilinear_cases::noiseImage(c.w, c.h, 1);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, double(c.cw) / c.w, double(c.ch) / c.h);
        double median[2];
        for (int byHand = 0; byHand < 2; ++byHand) {
            engine::bilinear::setUse(byHand ? engine::bilinear::Use::Always : engine::bilinear::Use::Never);
            std::vector<double> ms;
            cairo_surface_t* made =
                c.made == Made::Refiltered ? engine::SurfaceCache::tiledCopy(image, c.cw, c.ch, m) : nullptr;
            for (int i = 0; i < 9; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                cairo_surface_t* copy = made;
                if (c.made == Made::Whole)
                    copy = engine::SurfaceCache::filteredCopy(image, CAIRO_FORMAT_ARGB32, c.cw, c.ch, m);
                else if (c.made == Made::Tiled)
                    copy = engine::SurfaceCache::tiledCopy(image, c.cw, c.ch, m);
                else
                    engine::SurfaceCache::refilter(image, made, m, c.box[0], c.box[1], c.box[2], c.box[3]);
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                if (copy != made) cairo_surface_destroy(copy);
            }
            if (made) cairo_surface_destroy(made);
            std::sort(ms.begin(), ms.end());
            median[byHand] = ms[ms.size() / 2];
        }
        char what[64];
        if (c.made == Made::Refiltered)
            std::snprintf(what, sizeof what, "box %dx%d painted again", c.box[2] - c.box[0], c.box[3] - c.box[1]);
        else
            std::snprintf(what, sizeof what, "%s", c.made == Made::Whole ? "whole" : "tiled");
        std::printf("bilinear-check: %dx%d to %dx%d, %s: cairo %.3f ms, by hand %.3f ms\n", c.w, c.h, c.cw, c.ch, what,
                    median[0], median[1]);
        cairo_surface_destroy(image);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--time") == 0) {
        timeCopies();
        return 0;
    }
    int failed = 0;
    const auto& cases = bilinear_cases::cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string d = bilinear_cases::difference(cases[i]);
        if (!d.empty()) {
            std::printf("bilinear-check: %s: %s\n", bilinear_cases::name(cases[i], i).c_str(), d.c_str());
            ++failed;
        }
    }
    std::printf("bilinear-check: %zu cases, %d differ from cairo\n", cases.size(), failed);
    return failed ? 1 : 0;
}
