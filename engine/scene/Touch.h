// A touch and the events handed to listeners. Locations are kept in design points (origin
// bottom-left, y up), the space the platform's edge (the window, the page, the script) converts
// them to once and the scene graph works in; the ...InView() getters give them back in view
// coordinates (frame pixels, origin top-left, y down) for whoever needs the frame's pixels.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public RefCounted {
public:
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), current_(location) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return current_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return current_ - previous_; }
    Vec2 getLocationInView() const;
    Vec2 getPreviousLocationInView() const;
    Vec2 getStartLocationInView() const;
    void moveTo(Vec2 location) { previous_ = current_; current_ = location; }

private:
    int id_;
    Vec2 start_, previous_, current_;
};

enum class EventType { Touch, Keyboard };

class Event {
public:
    explicit Event(EventType t) : type_(t) {}
    EventType getType() const { return type_; }
    // Stops the offer to further listeners of this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    EventType type_;
    bool stopped_ = false;
};

// Key codes: the game only tells the back key apart.
enum class KeyCode { Unknown = 0, Back = 6, Escape = Back, Menu = 15, Enter = 35, Space = 38 };

}  // namespace engine
