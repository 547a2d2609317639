// Images waiting to be written as PNG. A render target asked to save is written after the next
// frame's draw, as the game expects of a capture; the frame renderer empties the queue then.
#pragma once

#include <map>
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
    // Writes every queued image, each whole or not at all (tracing "file", or an error with the
    // reason when it cannot be written; what stood at the path is then left as it was).
    void writeAll();
    // True when the last write of that file failed: whatever lies there is not this image.
    bool lastWriteFailed(const std::string& fullPath) const { return failed_.count(fullPath) != 0; }
    // Why the last write of that file failed ("No space left on device"); empty when it did not.
    std::string lastWriteError(const std::string& fullPath) const {
        auto it = failed_.find(fullPath);
        return it == failed_.end() ? std::string() : it->second;
    }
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
    std::map<std::string, std::string> failed_;  // path -> why
};

}  // namespace engine
