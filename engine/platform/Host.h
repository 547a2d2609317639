// The host activity's static methods, looked up by class name, method name and JNI-style
// signature, the way the native part reaches the Java side. A lookup can fail (a method the host
// does not have). The runner's desktop host provides its own methods; every lookup is traced as
// "host" with whether it was found.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace engine {

class HostEnvironment {
public:
    using Method = std::function<void(const std::optional<std::string>& arg)>;
    static HostEnvironment& instance();

    void registerStaticMethod(const std::string& cls, const std::string& method, const std::string& signature, Method fn);
    // Removes the method of that name from every class (all signatures).
    void removeStaticMethod(const std::string& method);
    bool hasStaticMethod(const std::string& cls, const std::string& method, const std::string& signature) const;
    void clear();

    // Looks the method up and, if found, calls it with the argument (null for "()V" methods).
    // Returns whether it was found.
    bool callStaticVoidMethod(const std::string& cls, const std::string& method, const std::string& signature,
                              const std::optional<std::string>& arg = std::nullopt);

private:
    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
};

}  // namespace engine
