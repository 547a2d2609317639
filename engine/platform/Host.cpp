/*
 * Finds host methods by class, method and signature, and calls them with an optional string. A
 * back end, while set, replaces the registered table completely: a lookup it fails does not fall
 * back to the table. A call resolves the method, traces the outcome, then runs it.
 */
#include "engine/platform/Host.h"

#include <nlohmann/json.hpp>

#include "engine/base/Trace.h"

namespace engine {

HostEnvironment& HostEnvironment::instance() {
    static HostEnvironment env;
    return env;
}

void HostEnvironment::registerStaticMethod(const std::string& cls, const std::string& method,
                                           const std::string& signature, Method fn) {
    // Registering the same three names again replaces the earlier method.
    methods_[{cls, method, signature}] = std::move(fn);
}

void HostEnvironment::removeStaticMethod(const std::string& method) {
    // The name is the middle part of the key, so its entries aren't adjacent and the whole map is
    // scanned.
    std::erase_if(methods_, [&](const auto& entry) { return std::get<1>(entry.first) == method; });
}

bool HostEnvironment::hasStaticMethod(const std::string& cls, const std::string& method,
                                      const std::string& signature) const {
    if (backend_) return backend_->findStaticMethod(cls, method, signature).has_value();
    return methods_.count({cls, method, signature}) != 0;
}

void HostEnvironment::setBackend(std::shared_ptr<HostBackend> backend) { backend_ = std::move(backend); }

void HostEnvironment::clear() {
    methods_.clear();
    backend_.reset();
}

bool HostEnvironment::callStaticVoidMethod(const std::string& cls, const std::string& method,
                                           const std::string& signature, const std::optional<std::string>& arg) {
    // A copy: the method may re-register or remove methods while it runs. The back end is held
    // for the call too, in case the method clears the environment.
    std::shared_ptr<HostBackend> backend = backend_;
    std::optional<Method> fn;
    if (backend) {
        fn = backend->findStaticMethod(cls, method, signature);
    } else if (auto it = methods_.find({cls, method, signature}); it != methods_.end()) {
        fn = it->second;
    }
    const bool found = fn.has_value();
    // Emitted before the method runs, so anything the method traces comes after this line. A
    // missing argument is written as null, distinct from "".
    Trace::instance().emit("host", {{"class", cls},
                                    {"method", method},
                                    {"signature", signature},
                                    {"arg", arg ? Json(*arg) : Json(nullptr)},
                                    {"found", found}});
    if (!found) return false;
    // An entry holding an empty function still counts as found; calling it would throw
    // std::bad_function_call, so it is skipped.
    if (*fn) (*fn)(arg);
    return true;
}

}  // namespace engine
