// The host activity's static methods, looked up by class name, method name and JNI-style
// signature, the way the native part reaches the Java side. A lookup can fail (a method the host
// does not have). The runner's desktop host provides its own methods, or a back end answers the
// lookups (a Java virtual machine); every lookup is traced as "host" with whether it was found,
// the same way for both.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace engine {

using HostMethod = std::function<void(const std::optional<std::string>& arg)>;

// Answers lookups in place of the registered methods.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    // The method to call, or none when the lookup fails (no such class, method or signature).
    virtual std::optional<HostMethod> findStaticMethod(const std::string& cls, const std::string& method,
                                                       const std::string& signature) = 0;
};

class HostEnvironment {
public:
    using Method = HostMethod;
    static HostEnvironment& instance();

    void registerStaticMethod(const std::string& cls, const std::string& method, const std::string& signature, Method fn);
    // Removes the method of that name from every class (all signatures).
    void removeStaticMethod(const std::string& method);
    bool hasStaticMethod(const std::string& cls, const std::string& method, const std::string& signature) const;
    // From now on the back end answers every lookup (null: the registered methods again).
    void setBackend(std::shared_ptr<HostBackend> backend);
    // Forgets the methods and the back end.
    void clear();

    // Looks the method up and, if found, calls it with the argument (null for "()V" methods).
    // Returns whether it was found.
    bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              const std::optional<std::string>& arg = std::nullopt);

private:
    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
    std::shared_ptr<HostBackend> backend_;
};

}  // namespace engine
