// Keyed timers per node: every frame, or once after a delay. Timers run in order of
// registration and count only the frames in which their node is running. A timer scheduled in
// frame k counts the dt of frames k+1, k+2, … and fires in the first frame whose total reaches
// its delay (with a 1e-6 s slack for float sums).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static Scheduler& instance();

    void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float delay, bool once);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void update(float dt, std::uint64_t frame);

    // The frame step counter, shared by actions and timers.
    std::uint64_t frame() const { return frame_; }
    void setFrame(std::uint64_t f) { frame_ = f; }
    size_t size() const;
    void clear();

private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        float delay;
        bool once;
        double elapsed;
        std::uint64_t frame;
        bool alive;
    };
    void compact();
    std::vector<Timer> timers_;
    std::uint64_t frame_ = 0;
    int iterating_ = 0;
};

}  // namespace engine
