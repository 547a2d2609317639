// The application object. The platform calls it before the rendering surface exists (surface
// attributes), once the surface exists (did finish launching), and when the app goes to the
// background or comes back. Exactly one exists at a time: the newest one constructed.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void requestSurfaceAttributes() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Opens a web address with the platform's browser (traced as "url").
    static bool openURL(const std::string& url);
};

// A message box: a dialog in the window, traced as "messagebox".
void messageBox(const std::string& text, const std::string& title);

// How a front end shows what the platform offers: the window installs these (a dialog, the
// desktop browser); headless runs leave them empty, so both calls are only traced.
void setMessageBoxHandler(std::function<void(const std::string& title, const std::string& text)> handler);
void setOpenURLHandler(std::function<bool(const std::string& url)> handler);

}  // namespace engine
