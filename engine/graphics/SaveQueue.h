// Images waiting to be written as PNG. A render target asked to save is written after the next
// frame's draw, as the game expects of a capture; the frame renderer empties the queue then.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/graphics/Texture.h"

namespace engine {

class SaveQueue {
public:
    static SaveQueue& instance();

    // A second save of the same file before the queue is written replaces the first.
    void add(const RefPtr<Texture>& image, const std::string& fullPath, bool withAlpha);
    // Writes every queued image (tracing "file", or an error when it cannot be written, after
    // removing what is left at the path where it can).
    void writeAll();
    // True when the last write of that file failed: whatever lies there is not this image.
    bool lastWriteFailed(const std::string& fullPath) const { return failed_.count(fullPath) != 0; }
    bool empty() const { return saves_.empty(); }
    size_t size() const { return saves_.size(); }
    void clear() {
        saves_.clear();
        failed_.clear();
    }

private:
    SaveQueue() = default;
    struct PendingSave {
        RefPtr<Texture> image;
        std::string path;
        bool withAlpha;
    };
    std::vector<PendingSave> saves_;
    std::set<std::string> failed_;
};

}  // namespace engine
