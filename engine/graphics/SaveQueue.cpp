#include "engine/graphics/SaveQueue.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace engine {

SaveQueue& SaveQueue::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static SaveQueue* queue = new SaveQueue();
    return *queue;
}

void SaveQueue::add(const RefPtr<Texture>& image, const std::string& fullPath, bool withAlpha) {
    if (!image) return;
    std::erase_if(saves_, [&](const PendingSave& s) { return s.path == fullPath; });
    saves_.push_back({image, fullPath, withAlpha});
    // A new picture on its way: an earlier failure no longer speaks for the file.
    failed_.erase(fullPath);
}

void SaveQueue::writeAll() {
    auto saves = std::move(saves_);
    saves_.clear();
    for (const PendingSave& s : saves) {
        std::string why;
        if (s.image->savePng(s.path, s.withAlpha, &why)) {
            failed_.erase(s.path);
            Trace::instance().emit("file", {{"path", s.path}});
        } else {
            // Nothing was written: what stood at the path (an earlier capture, a folder) is left.
            failed_[s.path] = why;
            engineError("cannot write image: " + s.path + " (" + why + ")");
        }
    }
}

}  // namespace engine
