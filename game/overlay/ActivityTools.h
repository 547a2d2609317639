// How the overlay reaches the activity it lies over. The share flow hides the activity's tool
// panels around the capture and takes the banner squeeze off and back on; the activity is the
// panel's parent, and `isWhichLevel` says which class it is (1 SpaView, 2 MackUpView,
// 3 DressUpView). Any other level calls nothing: the capture and the share still happen.
#pragma once

namespace engine {
class Node;
}

enum class ActivityTool { Hide_Tool, Show_Tool, Scale_Full, Scale_View };

// Calls `tool` on `activity` as the class of `level`; nothing for a level outside 1 to 3.
void callActivityTool(int level, engine::Node* activity, ActivityTool tool);

// One tool call on an activity class that has the four members.
template <class View>
void applyActivityTool(View* view, ActivityTool tool) {
    switch (tool) {
        case ActivityTool::Hide_Tool: view->Hide_Tool(); break;
        case ActivityTool::Show_Tool: view->Show_Tool(); break;
        case ActivityTool::Scale_Full: view->Scale_Full(); break;
        case ActivityTool::Scale_View: view->Scale_View(); break;
    }
}

// Tests stand a scene of their own in for the activities of levels 1 to 3 (null gives the
// game's back).
using ActivityToolOverride = void (*)(int level, engine::Node* activity, ActivityTool tool);
void setActivityToolOverride(ActivityToolOverride override);
