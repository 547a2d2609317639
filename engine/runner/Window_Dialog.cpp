// The window's dialogs (the share's message, the exit prompt, the rate prompt): the queue of
// them, their layout at the window's size and their drawing over the frame. The game asks for
// them through the front end's hooks; Enter, N and clicks answer them (Window_Events.cpp).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <cairo.h>

#include "engine/base/TextWrap.h"
#include "engine/platform/Ads.h"
#include "engine/runner/FrameImage.h"
#include "engine/runner/Window.h"

namespace engine {

namespace {

void textAt(cairo_t* cr, const std::string& text, double x, double baseline) {
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace

void Window::showMessage(const std::string& title, const std::string& text) {
    dialogs_.push_back({title, text, false, nullptr, "OK", ""});
    ++dialogSerial_;
}

void Window::askYesNo(const std::string& title, const std::string& text, std::function<void()> onYes) {
    ask(title, text, "Yes", "No", std::move(onYes));
}

void Window::ask(const std::string& title, const std::string& text, const std::string& yesLabel,
                 const std::string& noLabel, std::function<void()> onYes) {
    dialogs_.push_back({title, text, true, std::move(onYes), yesLabel, noLabel});
    ++dialogSerial_;
}

void Window::showSharedPicture(const std::string& fullPath) {
    const std::filesystem::path path(fullPath);
    showMessage("Picture saved",
                "The picture was saved in the folder\n" + path.parent_path().string() + "\nas " + path.filename().string());
}

void Window::askRating() {
    ask(RatePlugin::kTitle, RatePlugin::kText, RatePlugin::kRate, RatePlugin::kLater,
        [] { RatePlugin::instance().rate(); });
}

void Window::closeDialog(bool yes) {
    if (dialogs_.empty()) return;
    Dialog d = std::move(dialogs_.front());
    dialogs_.pop_front();
    ++dialogSerial_;
    if (yes && d.yesNo && d.onYes) d.onYes();
}

namespace {

// `lines` with each line wider than `width` cut between characters, after a '/' or a '-' where
// one lies near the end (a long folder name), so that no line runs out of the dialog.
std::vector<std::string> cutWideLines(const std::vector<std::string>& lines, double width,
                                      const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> out;
    for (std::string line : lines) {
        while (line.size() > 1 && measure(line) > width) {
            // The longest head that fits (whole UTF-8 characters), at least one character.
            std::size_t fit = 0;
            for (std::size_t i = 1; i <= line.size(); ++i) {
                if (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
                if (measure(line.substr(0, i)) > width) break;
                fit = i;
            }
            if (fit == 0) fit = std::min(line.size(), std::size_t(1));
            const std::size_t slash = line.find_last_of("/-", fit - 1);
            if (slash != std::string::npos && slash + 1 >= fit / 2 && slash + 1 < line.size()) fit = slash + 1;
            out.push_back(line.substr(0, fit));
            line = line.substr(fit);
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace

Window::DialogLayout Window::dialogLayout(int w, int h) const {
    DialogLayout l;
    const float unit = std::max(1.0f, std::min(w, h) / 24.0f);
    l.unit = unit;
    const float bw = std::min(w * 0.9f, unit * 20);
    const bool yesNo = !dialogs_.empty() && dialogs_.front().yesNo;
    const float buttonW = unit * 5, buttonH = unit * 1.8f;
    const double inner = bw - 2 * unit;
    // The text in the window's font, measured as drawn; smaller until it all fits the window.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_font_face(cr, overlayFontFace());
    const auto measure = [cr](const std::string& s) { return textWidth(cr, s); };
    const std::string text = dialogs_.empty() ? std::string() : dialogs_.front().text;
    l.title = dialogs_.empty() ? std::string() : dialogs_.front().title;
    double scale = 1;
    float bh = 0;
    for (int round = 0;; ++round) {
        l.titleSize = unit * 1.1 * scale;
        l.textSize = unit * 0.85 * scale;
        l.lineStep = unit * 1.15 * scale;
        cairo_set_font_size(cr, l.textSize);
        l.lines = cutWideLines(wrapText(text, inner, measure), inner, measure);
        // From the box's top: the title's line, the text's lines, the buttons and the margins.
        const double needed = unit * 2.6 * scale + l.lineStep * double(l.lines.size()) + buttonH + unit * 1.6;
        bh = float(std::max(needed, double(std::min(h * 0.6f, unit * 9))));
        if (bh <= h * 0.96f || round == 12) break;
        scale *= 0.88;
    }
    // A title too long for its line keeps what fits (the titles are a word or two).
    cairo_set_font_size(cr, l.titleSize);
    l.title = cutWideLines({l.title}, inner, measure).front();
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    bh = std::min(bh, h * 0.96f);
    l.box = Rect((w - bw) / 2, (h - bh) / 2, bw, bh);
    l.titleBaseline = l.box.origin.y + unit * 0.8 + l.titleSize;
    l.firstBaseline = l.box.origin.y + unit * 2.6 * scale + l.textSize;
    const float y = l.box.getMaxY() - buttonH - unit * 0.8f;
    if (yesNo) {
        l.yes = Rect(l.box.getMidX() - buttonW - unit * 0.5f, y, buttonW, buttonH);
        l.no = Rect(l.box.getMidX() + unit * 0.5f, y, buttonW, buttonH);
    } else {
        l.yes = Rect(l.box.getMidX() - buttonW / 2, y, buttonW, buttonH);
    }
    return l;
}

// The dialog on top of everything, when one is open: the window dimmed, the box, its title, its
// text and its buttons.
void Window::drawDialog(cairo_t* cr, int dw, int dh) {
    if (dialogs_.empty()) return;
    const DialogLayout l = dialogLayout(dw, dh);
    const double unit = l.unit;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_paint(cr);
    roundedRect(cr, l.box, unit * 0.6);
    cairo_set_source_rgb(cr, 0.98, 0.97, 0.95);
    cairo_fill(cr);
    cairo_set_font_face(cr, overlayFontFace());
    cairo_set_font_size(cr, l.titleSize);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    const double left = l.box.origin.x + unit;
    textAt(cr, l.title, left, l.titleBaseline);
    cairo_set_font_size(cr, l.textSize);
    double y = l.firstBaseline;
    for (const std::string& line : l.lines) {
        textAt(cr, line, left, y);
        y += l.lineStep;
    }
    auto button = [&](const Rect& b, const std::string& label, bool primary) {
        if (b.size.width <= 0) return;
        roundedRect(cr, b, unit * 0.4);
        if (primary) cairo_set_source_rgb(cr, 0.85, 0.3, 0.45);
        else cairo_set_source_rgb(cr, 0.8, 0.8, 0.82);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, primary ? 1 : 0.15, primary ? 1 : 0.15, primary ? 1 : 0.2);
        cairo_set_font_size(cr, unit * 0.9);
        cairo_text_extents_t e;
        cairo_text_extents(cr, label.c_str(), &e);
        textAt(cr, label, b.getMidX() - e.x_advance / 2, b.getMidY() - e.y_bearing / 2);
    };
    button(l.yes, dialogs_.front().yesLabel, true);
    button(l.no, dialogs_.front().noLabel, false);
}

}  // namespace engine
