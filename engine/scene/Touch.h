// A touch and the events handed to listeners. Locations are kept in view coordinates (frame
// pixels, origin top-left, y down) as the platform reports them; getLocation() gives design
// points (origin bottom-left, y up), the way the scene graph sees them.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public RefCounted {
public:
    Touch(int id, Vec2 viewPoint) : id_(id), start_(viewPoint), previous_(viewPoint), current_(viewPoint) {}
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return current_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }
    void moveTo(Vec2 viewPoint) { previous_ = current_; current_ = viewPoint; }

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
