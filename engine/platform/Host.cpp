#include "engine/platform/Host.h"

#include "engine/base/Trace.h"

namespace engine {

HostEnvironment& HostEnvironment::instance() {
    static HostEnvironment env;
    return env;
}

void HostEnvironment::registerStaticMethod(const std::string& cls, const std::string& method,
                                           const std::string& signature, Method fn) {
    methods_[{cls, method, signature}] = std::move(fn);
}

void HostEnvironment::removeStaticMethod(const std::string& method) {
    std::erase_if(methods_, [&](const auto& entry) { return std::get<1>(entry.first) == method; });
}

bool HostEnvironment::hasStaticMethod(const std::string& cls, const std::string& method,
                                      const std::string& signature) const {
    return methods_.count({cls, method, signature}) != 0;
}

void HostEnvironment::clear() { methods_.clear(); }

bool HostEnvironment::callStaticVoidMethod(const std::string& cls, const std::string& method,
                                           const std::string& signature, const std::optional<std::string>& arg) {
    auto it = methods_.find({cls, method, signature});
    const bool found = it != methods_.end();
    Trace::instance().emit("host", {{"class", cls},
                                    {"method", method},
                                    {"signature", signature},
                                    {"arg", arg ? Json(*arg) : Json(nullptr)},
                                    {"found", found}});
    if (!found) return false;
    // A copy: the method may re-register or remove methods while it runs.
    Method fn = it->second;
    if (fn) fn(arg);
    return true;
}

}  // namespace engine
