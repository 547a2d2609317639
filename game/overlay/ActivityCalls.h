// The four calls an activity hands its overlay panel when it adds it: the share flow hides the
// activity's tool panels around the capture (Hide_Tool, Show_Tool) and takes the banner squeeze
// off and back on (Scale_Full, Scale_View). The panel knows no activity class: whatever lies
// beneath it and has these members can carry it.
#pragma once

#include <functional>

struct ActivityCalls {
    std::function<void()> hideTools;  // the activity's Hide_Tool
    std::function<void()> showTools;  // Show_Tool
    std::function<void()> unsqueeze;  // Scale_Full: the banner squeeze off, full height
    std::function<void()> squeeze;    // Scale_View: the squeeze back on, every frame
};

// The four calls on `activity`'s own members of those names.
template <class Activity>
ActivityCalls callsOf(Activity* activity) {
    return {[activity] { activity->Hide_Tool(); }, [activity] { activity->Show_Tool(); },
            [activity] { activity->Scale_Full(); }, [activity] { activity->Scale_View(); }};
}
