#include "engine/platform/JvmHost.h"

#include "engine/base/Log.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>

namespace engine {

// Lists the paths in the order they are tried: JAVA_HOME, the Debian default, then the configured
// path. Empty paths and repeats are dropped, so a configured path equal to the default appears
// once.
std::vector<std::string> libjvmCandidates(const char* javaHome, const std::string& configured) {
    std::vector<std::string> out;
    auto add = [&](const std::string& path) {
        if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
    };
    if (javaHome && *javaHome) add(std::string(javaHome) + "/lib/server/libjvm.so");
    add(kDebianDefaultLibjvm);
    add(configured);
    return out;
}

void* loadLibjvm(const std::vector<std::string>& candidates, bool javaHomeSet, std::string* why, std::string* loaded) {
    std::string looked = javaHomeSet ? "" : "$JAVA_HOME (not set)";
    for (const std::string& path : candidates) {
        struct stat st {};
        std::string problem;
        if (::stat(path.c_str(), &st) != 0) {
            problem = "no such file";
        } else if (void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
            if (loaded) *loaded = path;
            return lib;
        } else {
            const char* e = dlerror();
            problem = e ? e : "cannot be loaded";
        }
        looked += (looked.empty() ? "" : ", ") + path + " (" + problem + ")";
    }
    if (why)
        *why = "no Java virtual machine found: looked for libjvm.so in " + looked +
               "; install a Java runtime (default-jre-headless) or set JAVA_HOME";
    return nullptr;
}

}  // namespace engine

#if CORVALIS_HAVE_JNI

#include <jni.h>

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

constexpr const char* kTag = "JvmHost";

using CreateJavaVmFn = jint (*)(JavaVM**, void**, void*);

JavaVM* g_vm = nullptr;
// The machine is starting: an exit now is a host that cannot start (status 2).
bool g_starting = false;

// The machine's own messages ("Error occurred during initialization of VM", …) go to standard
// error, where the program's lines are, never into standard output (a trace may be there).
jint JNICALL jvmMessage(FILE*, const char* format, va_list args) { return std::vfprintf(stderr, format, args); }

// The machine ends the process (its start-up failed, or the host class called System.exit):
// one line of ours says why, the program's buffered output goes out, and the process ends here,
// with no other thread running exit handlers under the game.
void JNICALL jvmExit(jint code) {
    if (g_starting)
        std::fprintf(stderr, "corvalis: --host jvm: the Java virtual machine exited during its start-up (status %d)\n",
                     int(code));
    else
        std::fprintf(stderr, "corvalis: --host jvm: the Java host ended the program (System.exit(%d)); the run stops here\n",
                     int(code));
    std::fflush(nullptr);
    ::_exit(g_starting ? 2 : code == 0 ? 1 : int(code));
}

// The machine gives up (a heap too small to start with, a fatal error).
void JNICALL jvmAbort() {
    std::fprintf(stderr, "corvalis: --host jvm: the Java virtual machine gave up%s\n",
                 g_starting ? " during its start-up (see its message above)" : "; the run stops here");
    std::fflush(nullptr);
    ::_exit(2);
}

// The newest back end's handlers, for the calls back from Java.
struct Callbacks {
    std::function<void()> exitPrompt;
    std::function<void(const std::string&)> share;
};
std::weak_ptr<Callbacks>& currentCallbacks() {
    // Weak, so the handlers die with their back end and a late call from Java finds nothing to
    // run.
    static std::weak_ptr<Callbacks> current;
    return current;
}

// UTF-8 to UTF-16 for NewString: NewStringUTF wants "modified" UTF-8, which differs for
// characters beyond the basic plane and for NUL. A malformed byte becomes U+FFFD.
std::u16string toUtf16(const std::string& in) {
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // The lead byte gives the first bits of the code point and the number of continuation
        // bytes that follow; -1 marks a byte that cannot start a character.
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, extra = 3;
        else extra = -1;
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            // A sequence cut off by the end of the string is malformed, and the test keeps the
            // read inside the buffer.
            if (i + size_t(k) >= in.size()) ok = false;
            else if ((static_cast<unsigned char>(in[i + size_t(k)]) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (static_cast<unsigned char>(in[i + size_t(k)]) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // `ok` is tested first because `extra` may be -1, which would index before kMin. The bytes
        // C0 80 decode to 0, below the minimum 0x80 for two bytes, so they are refused.
        if (ok && (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        if (!ok) {
            out.push_back(u'\uFFFD');
            // Only one byte is skipped, so decoding resumes at the next one: C0 80 gives two
            // U+FFFD, and a valid character after a bad byte is kept.
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose upper ten
            // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// Writes standard UTF-8 from Java's UTF-16, the reverse of toUtf16; `n` counts 16-bit units, not
// characters.
std::string toUtf8(const jchar* s, jsize n) {
    std::string out;
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Joins the pair again: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // step of `i` skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        // The size of the code point picks one to four bytes; U+00E9 takes two, C3 A9.
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// The game's thread, attached for good (the one that started the machine already is).
JNIEnv* threadEnv() {
    if (!g_vm) return nullptr;
    void* env = nullptr;
    // GetEnv succeeds only on a thread already attached, so attaching happens once per thread and
    // later calls are cheap.
    if (g_vm->GetEnv(&env, JNI_VERSION_1_8) == JNI_OK) return static_cast<JNIEnv*>(env);
    if (g_vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// A local reference deleted when it goes out of scope. The game's thread never returns to Java,
// so nothing else would ever free it and the thread's local-reference table would grow.
template <typename T>
class Local {
public:
    // Takes over the reference, which may be null; the caller must not delete it too.
    Local(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~Local() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

std::string javaString(JNIEnv* env, jstring s) {
    if (!s) return "null";
    const jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) {
        // A failed GetStringChars leaves an exception pending, and it must be cleared before
        // further JNI calls.
        env->ExceptionClear();
        return {};
    }
    std::string out = toUtf8(chars, n);
    // The characters are converted before this; the pointer is invalid afterwards.
    env->ReleaseStringChars(s, chars);
    return out;
}

// Clears a pending exception and returns its description ("" when none was pending).
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    Local<jthrowable> thrown(env, env->ExceptionOccurred());
    // Cleared before the lookups below, since most JNI calls are not allowed while an exception is
    // pending. The local reference in `thrown` keeps the object usable.
    env->ExceptionClear();
    Local<jclass> cls(env, env->GetObjectClass(thrown.get()));
    const jmethodID toString = env->GetMethodID(cls.get(), "toString", "()Ljava/lang/String;");
    // Describing the exception may itself throw; that second exception is cleared too, and a fixed
    // text stands in for the description.
    if (!toString || env->ExceptionCheck()) {
        env->ExceptionClear();
        return "an exception";
    }
    Local<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "an exception";
    }
    return javaString(env, text.get());
}

void JNICALL nativeLog(JNIEnv* env, jclass, jstring text) {
    platformLog(LogPriority::Info, "AppActivity", javaString(env, text));
}

void JNICALL nativeShowExitPrompt(JNIEnv*, jclass) {
    // lock keeps the handlers alive for the whole call, even if the back end is destroyed
    // meanwhile. An empty handler is skipped.
    if (auto cb = currentCallbacks().lock(); cb && cb->exitPrompt) cb->exitPrompt();
}

void JNICALL nativeShareImage(JNIEnv* env, jclass, jstring path) {
    const std::string p = javaString(env, path);
    if (auto cb = currentCallbacks().lock(); cb && cb->share) cb->share(p);
}

// Answers lookups from the running machine. Each method found is returned as a self-contained
// function that holds its own reference to the class.
class JvmHost final : public HostBackend {
public:
    explicit JvmHost(JvmHostConfig config) : config_(std::move(config)) {
        callbacks_ = std::make_shared<Callbacks>(Callbacks{config_.exitPrompt, config_.share});
        // Replaces the handlers of any earlier back end. This comes before introduce, because the
        // Java code run there may already call back.
        currentCallbacks() = callbacks_;
        introduce();
    }

    std::optional<HostMethod> findStaticMethod(const std::string& cls, const std::string& method,
                                               const std::string& signature) override {
        // Withheld methods are matched by name alone, whatever the class or signature, and fail
        // before the machine is asked.
        if (std::find(config_.withheld.begin(), config_.withheld.end(), method) != config_.withheld.end())
            return std::nullopt;
        JNIEnv* env = threadEnv();
        if (!env) return std::nullopt;
        // With no Java method on the stack, FindClass uses the system class loader, which searches
        // the class path given to startJvm.
        Local<jclass> clazz(env, env->FindClass(cls.c_str()));
        // The class is tested as well as the text, because an exception's description can come out
        // empty.
        if (const std::string e = takeException(env); !e.empty() || !clazz) {
            platformLog(LogPriority::Warn, kTag, "no class " + cls + ": " + e);
            return std::nullopt;
        }
        // Finds static methods only; an instance method of the same name and signature fails the
        // lookup.
        const jmethodID id = env->GetStaticMethodID(clazz.get(), method.c_str(), signature.c_str());
        if (const std::string e = takeException(env); !e.empty() || !id) {
            platformLog(LogPriority::Warn, kTag, "no method " + cls + "." + method + signature + ": " + e);
            return std::nullopt;
        }
        // Only the two shapes the game calls: no argument, or one string, returning nothing.
        const bool takesString = signature == "(Ljava/lang/String;)V";
        if (!takesString && signature != "()V") {
            platformLog(LogPriority::Warn, kTag, "cannot call " + method + signature + " from the native side");
            return std::nullopt;
        }
        // A global reference for the call, released with the method; the local one goes now.
        std::shared_ptr<_jclass> global(static_cast<jclass>(env->NewGlobalRef(clazz.get())), [](jclass g) {
            // Runs on whichever thread drops the last copy, so it fetches that thread's
            // environment. It also runs with null when NewGlobalRef failed, hence the test of `g`.
            if (JNIEnv* e = threadEnv(); e && g) e->DeleteGlobalRef(g);
        });
        if (!global) {
            platformLog(LogPriority::Error, kTag, "no global reference to " + cls + ": " + takeException(env));
            return std::nullopt;
        }
        // Captures copies and not `this`, so the function can outlive the back end. The global
        // reference keeps the class loaded, and with it the method id valid.
        return HostMethod([global, cls, method, id, takesString](const std::optional<std::string>& arg) {
            JNIEnv* env = threadEnv();
            if (!env) return;
            const jclass clazz = global.get();
            if (takesString) {
                // Stays null when there is no argument, so the Java method receives null rather
                // than an empty string.
                jstring s = nullptr;
                if (arg) {
                    const std::u16string u = toUtf16(*arg);
                    // The length is passed explicitly, so NUL characters inside the text survive.
                    // jchar and char16_t are both 16 bits wide.
                    s = env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
                    if (!s) {
                        platformLog(LogPriority::Error, kTag, "no string for " + method + ": " + takeException(env));
                        return;
                    }
                }
                Local<jstring> str(env, s);
                env->CallStaticVoidMethod(clazz, id, str.get());
            } else {
                env->CallStaticVoidMethod(clazz, id);
            }
            // A Java exception ends here: it is cleared and logged, and the caller still sees the
            // method as found.
            if (const std::string e = takeException(env); !e.empty())
                platformLog(LogPriority::Error, kTag, cls + "." + method + " threw " + e);
        });
    }

private:
    // Registers the native methods on the host class and tells it its files folder. A missing
    // class is not fatal: the game's lookups then fail, traced.
    void introduce() {
        JNIEnv* env = threadEnv();
        if (!env) return;
        Local<jclass> clazz(env, env->FindClass(config_.hostClass.c_str()));
        if (const std::string e = takeException(env); !e.empty() || !clazz) {
            platformLog(LogPriority::Warn, kTag, "no host class " + config_.hostClass + ": " + e);
            return;
        }
        static const JNINativeMethod natives[] = {
            {const_cast<char*>("log"), const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(nativeLog)},
            {const_cast<char*>("showExitPrompt"), const_cast<char*>("()V"), reinterpret_cast<void*>(nativeShowExitPrompt)},
            {const_cast<char*>("shareImage"), const_cast<char*>("(Ljava/lang/String;)V"),
             reinterpret_cast<void*>(nativeShareImage)},
        };
        // Fails if the class does not declare one of these methods as native; the files folder is
        // then not passed on either.
        if (env->RegisterNatives(clazz.get(), natives, jint(std::size(natives))) != JNI_OK) {
            platformLog(LogPriority::Warn, kTag, config_.hostClass + " has no native methods to bind: " + takeException(env));
            return;
        }
        // Comes after the registration, so that setFilesDir can already use the native methods.
        const jmethodID setFilesDir = env->GetStaticMethodID(clazz.get(), "setFilesDir", "(Ljava/lang/String;)V");
        if (!setFilesDir) {
            platformLog(LogPriority::Warn, kTag, config_.hostClass + " has no setFilesDir: " + takeException(env));
            return;
        }
        const std::u16string dir = toUtf16(config_.filesDir);
        Local<jstring> s(env, env->NewString(reinterpret_cast<const jchar*>(dir.data()), jsize(dir.size())));
        if (!s) {
            platformLog(LogPriority::Error, kTag, "no string for the files folder: " + takeException(env));
            return;
        }
        env->CallStaticVoidMethod(clazz.get(), setFilesDir, s.get());
        if (const std::string e = takeException(env); !e.empty())
            platformLog(LogPriority::Error, kTag, "setFilesDir threw " + e);
    }

    // Kept for the withheld list, which each lookup reads.
    JvmHostConfig config_;
    // The only lasting owner of the handlers; currentCallbacks refers to them weakly.
    std::shared_ptr<Callbacks> callbacks_;
};

}  // namespace

bool jvmHostBuiltIn() { return true; }

bool startJvm(const std::string& classPath, std::string* why) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [&] {
        const char* home = std::getenv("JAVA_HOME");
        const bool homeSet = home && *home;
        std::string path;
        // A JAVA_HOME that is set is the machine asked for: no other is taken in its place.
        void* lib = homeSet ? loadLibjvm({std::string(home) + "/lib/server/libjvm.so"}, true, &failure, &path)
                            : loadLibjvm(libjvmCandidates(home, CORVALIS_LIBJVM), false, &failure, &path);
        if (!lib) {
            if (homeSet) {
                const size_t from = failure.find("looked for"), to = failure.find("; install");
                failure = "JAVA_HOME=" + std::string(home) + " holds no usable Java virtual machine (" +
                          failure.substr(from, to == std::string::npos ? to : to - from) + "); fix JAVA_HOME or unset it";
            }
            return;
        }
        auto create = reinterpret_cast<CreateJavaVmFn>(dlsym(lib, "JNI_CreateJavaVM"));
        if (!create) {
            failure = path + " is not a Java virtual machine (it has no JNI_CreateJavaVM)";
            return;
        }
        std::string cp = "-Djava.class.path=" + classPath;
        JavaVMOption options[] = {
            {cp.data(), nullptr},
            // The game owns the process's signals (Ctrl-C ends the run, not the machine).
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Djava.awt.headless=true"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(jvmMessage)},
            {const_cast<char*>("exit"), reinterpret_cast<void*>(jvmExit)},
            {const_cast<char*>("abort"), reinterpret_cast<void*>(jvmAbort)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = jint(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        JavaVM* vm = nullptr;
        // The machine sets the process's locale from the environment as it starts; the game reads
        // and writes numbers in the "C" locale it started in (a decimal comma would turn every
        // trace line and particle description into something else), so it is put back.
        const char* before = std::setlocale(LC_ALL, nullptr);
        const std::string locale = before ? before : "C";
        g_starting = true;
        // Some start-up failures end the process through exit() without the exit hook.
        static bool atExitSet = false;
        if (!atExitSet) atExitSet = std::atexit([] { if (g_starting) jvmExit(1); }) == 0;
        const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
        g_starting = false;
        std::setlocale(LC_ALL, locale.c_str());
        if (rc != JNI_OK) {
            failure = "the Java virtual machine did not start (JNI error " + std::to_string(rc) + ")";
            return;
        }
        g_vm = vm;
    });
    if (!g_vm && why) *why = failure;
    return g_vm != nullptr;
}

bool jvmClassLoads(const std::string& cls, std::string* why) {
    JNIEnv* env = threadEnv();
    if (!env) {
        if (why) *why = "no Java virtual machine is running";
        return false;
    }
    Local<jclass> clazz(env, env->FindClass(cls.c_str()));
    const std::string e = takeException(env);
    if (clazz && e.empty()) return true;
    if (why) *why = e.empty() ? "class not found" : e;
    return false;
}

std::shared_ptr<HostBackend> makeJvmHost(JvmHostConfig config, std::string* why) {
    // startJvm must have succeeded first; this function does not start the machine itself.
    if (!g_vm) {
        if (why) *why = "no Java virtual machine is running";
        return nullptr;
    }
    return std::make_shared<JvmHost>(std::move(config));
}

}  // namespace engine

#else  // built without a JDK

namespace engine {

bool jvmHostBuiltIn() { return false; }

bool startJvm(const std::string&, std::string* why) {
    if (why) *why = "this build has no Java virtual machine (no JDK was found when it was configured)";
    return false;
}

bool jvmClassLoads(const std::string&, std::string* why) { return startJvm({}, why); }

std::shared_ptr<HostBackend> makeJvmHost(JvmHostConfig, std::string* why) {
    // Called only for its message, so both functions give the same reason.
    startJvm({}, why);
    return nullptr;
}

}  // namespace engine

#endif
