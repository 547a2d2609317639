/*
 * Keeps the pointer to the current application and passes message boxes and web addresses to
 * replaceable handlers. Each request is traced before its handler is checked, so a run without
 * handlers still records it.
 */
#include "engine/platform/Application.h"

#include <nlohmann/json.hpp>

#include "engine/base/Trace.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
std::function<void(const std::string&, const std::string&)> g_messageBox;
std::function<bool(const std::string&)> g_openURL;
}  // namespace

Application::Application() { g_instance = this; }

Application::~Application() {
    // An older object destroyed after a newer one was made must not clear the newer one.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

bool Application::openURL(const std::string& url) {
    Trace::instance().emit("url", {{"url", url}});
    // Without a handler the address counts as opened, so callers get true.
    return g_openURL ? g_openURL(url) : true;
}

void messageBox(const std::string& text, const std::string& title) {
    Trace::instance().emit("messagebox", {{"title", title}, {"text", text}});
    // The handler takes the title first, the reverse of this function's parameters; both are
    // strings, so a swap would still compile.
    if (g_messageBox) g_messageBox(title, text);
}

void setMessageBoxHandler(std::function<void(const std::string&, const std::string&)> handler) {
    g_messageBox = std::move(handler);
}

void setOpenURLHandler(std::function<bool(const std::string&)> handler) { g_openURL = std::move(handler); }

}  // namespace engine
