// The application object and the native start-up entry that creates it. The platform asks it
// for the surface attributes, starts the game once the rendering surface exists, and tells it
// when the app goes to the background and comes back.
#pragma once

#include "engine/platform/Application.h"
#include "engine/platform/Host.h"

class AppShell : public engine::Application {
public:
    AppShell();
    ~AppShell() override;

    void requestSurfaceAttributes() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The native start-up entry, called first by the host's runtime with its environment (the
// desktop runner passes its own host). Creates a new AppShell and puts it in the process-wide
// holder; an earlier one is destroyed after the new one has taken its place.
void Corvalis_NativeStart(engine::HostEnvironment* env);

// The application object in the holder (null before the entry ran).
AppShell* appShell();
