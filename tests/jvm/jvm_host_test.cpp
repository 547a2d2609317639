// The host calls through a real Java virtual machine (--host jvm). Every test here runs with the
// machine in checked JNI mode, and the test program fails on any warning it prints (see
// tests/CMakeLists.txt), so a leaked reference or an exception left pending fails the test that
// caused it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JvmHost.h"
#include "tests/support/Harness.h"
#include "engine/runner/Paths.h"
#include "engine/runner/Runner.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Before any machine starts: it reads its extra options from this variable.
const bool kCheckedJni = setenv("JAVA_TOOL_OPTIONS", "-Xcheck:jni", 1) == 0;

const std::string kClass = kDefaultHostClass;
// JNI descriptor of a method that takes one String and returns nothing; "()V" in the calls below
// takes nothing and returns nothing.
const std::string kShareSig = "(Ljava/lang/String;)V";

// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test's
// body, before the first session with the Java host; in a helper it would leave only the helper.
// The do/while makes it one statement that ends with a semicolon.
#define SKIP_WITHOUT_JDK()                                                                     \
    do {                                                                                       \
        if (!jvmHostBuiltIn()) GTEST_SKIP() << "built without a JDK: the Java host is not tested"; \
    } while (0)

// Checks kCheckedJni in every test that starts from these options, so a failed setenv shows up
// instead of leaving the machine unchecked. It is an EXPECT because an ASSERT cannot be used in a
// function that returns a value.
HarnessOptions jvmOptions() {
    EXPECT_TRUE(kCheckedJni);
    HarnessOptions o;
    o.host = HostKind::Jvm;
    return o;
}

// A 1×1 PNG.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                              0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                              0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                              0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
// The length is given because the PNG holds zero bytes: built from the pointer alone, the string
// would stop before the ninth byte.
std::string pngBytes() { return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng); }

// The Java class's log lines (tag "AppActivity") since the mark.
std::vector<std::string> javaLog(const Harness& h, size_t mark) {
    std::vector<std::string> lines;
    for (const Json& e : h.traceSince(mark, "log"))
        if (e["tag"] == "AppActivity") lines.push_back(e["text"].get<std::string>());
    return lines;
}

// One call as the game would make it. No arg means that no string is passed, which is not the same
// as passing an empty one.
struct Call {
    std::string cls, method, signature;
    std::optional<std::string> arg;
};

// The host events and the hand-overs of a fixed set of calls, on either back end.
struct Outcome {
    // Host events and results keep the order of the calls, so two outcomes can be compared element
    // by element.
    std::vector<std::string> hostEvents;  // trace lines without the time
    std::vector<bool> results;
    int prompts = 0;
    std::vector<std::string> shared;
};

// Runs the calls in a session of its own, which ends on return, so the two back ends can be run
// one after the other. popup1 is left out on both, to compare how each reports a method that is
// missing.
Outcome runCalls(HostKind kind, const std::vector<Call>& calls) {
    HarnessOptions o;
    o.host = kind;
    o.withoutHostMethods = {"popup1"};
    Harness h(o);
    Outcome out;
    h.setExitPromptHandler([&] { ++out.prompts; });
    h.setShareHandler([&](const std::string& path) { out.shared.push_back(path); });
    // Written once the session exists, since the writable folder changes from run to run, and
    // before the calls, since a share needs the image to be there.
    writeFile(FileUtils::instance().getWritablePath() + "ScreenShot.png", pngBytes());
    const size_t m = h.traceMark();
    for (const Call& c : calls) out.results.push_back(h.host().callStaticVoidMethod(c.cls, c.method, c.signature, c.arg));
    // Each event is taken by value because its time is erased: that would differ between two runs
    // that are otherwise equal.
    for (Json e : h.traceSince(m, "host")) {
        e.erase("t");
        out.hostEvents.push_back(e.dump());
    }
    // The writable folder differs from run to run: compare what follows it.
    for (std::string& p : out.shared) p = p.substr(FileUtils::instance().getWritablePath().size());
    return out;
}

}  // namespace

TEST(JvmHostOption, TheHostIsChosenOnTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        HostKind host;
        std::string error;
    };
    // Both spellings are covered, "--host jvm" and "--host=builtin", as well as the default
    // without the option and the two errors: a bad value and a missing one.
    const Case cases[] = {
        {{}, true, HostKind::Builtin, ""},
        {{"--host", "jvm"}, true, HostKind::Jvm, ""},
        {{"--host=builtin"}, true, HostKind::Builtin, ""},
        {{"--host", "java"}, false, HostKind::Builtin, "--host: bad value 'java' (expected builtin or jvm)"},
        {{"--host"}, false, HostKind::Builtin, "--host needs builtin or jvm"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        std::string error;
        EXPECT_EQ(parseCommandLine(c.args, o, error), c.ok) << ::testing::PrintToString(c.args);
        EXPECT_EQ(error, c.error);
        // When parsing fails only the message counts; the host in those rows is a filler and is
        // not compared.
        if (c.ok) {
            EXPECT_EQ(o.host, c.host);
        }
    }
    EXPECT_NE(usageText().find("--host builtin|jvm"), std::string::npos);
}

// Not skipped without a JDK: a session that asks for the Java host must fail with HostUnavailable
// in either build.
TEST(JvmHost, AHostThatCannotBeUsedFailsTheSessionAndLeavesNoneOpen) {
    HarnessOptions o = jvmOptions();
    o.hostJar = "/nonexistent/corvalis-host.jar";
    // The braces matter: as a statement, Harness(o); would declare a new default session named o
    // instead of making one from the options.
    EXPECT_THROW(Harness{o}, HostUnavailable);
    Harness builtin;  // no session was left open
    EXPECT_TRUE(builtin.host().hasStaticMethod(kClass, "popup1", "()V"));
}

TEST(JvmHost, BothCallsReachTheJavaClassWithTheirArguments) {
    SKIP_WITHOUT_JDK();
    Harness h(jvmOptions());
    int prompts = 0;
    std::vector<std::string> shared;
    h.setExitPromptHandler([&] { ++prompts; });
    h.setShareHandler([&](const std::string& path) { shared.push_back(path); });
    const std::string dir = FileUtils::instance().getWritablePath();
    writeFile(dir + "ScreenShot.png", pngBytes());

    // Marked after the setup, so the trace read below starts with the two calls.
    const size_t m = h.traceMark();
    EXPECT_TRUE(h.host().callStaticVoidMethod(kClass, "popup1", "()V"));
    EXPECT_TRUE(h.host().callStaticVoidMethod(kClass, "ShareImageAndroidJNI", kShareSig, std::string("ScreenShot.png")));

    EXPECT_EQ(prompts, 1);
    // The call passes a bare file name; what is handed over is its full path in the writable
    // folder.
    EXPECT_EQ(shared, std::vector<std::string>{dir + "ScreenShot.png"});
    // Each host event comes before what the Java side logs for it.
    std::vector<std::string> order;
    for (const Json& e : h.traceSince(m))
        if (e["ev"] == "host") order.push_back("host " + e["method"].get<std::string>());
        else if (e["ev"] == "log" && e["tag"] == "AppActivity") order.push_back(e["text"]);
    EXPECT_EQ(order, (std::vector<std::string>{"host popup1", "popup1: exit prompt", "host ShareImageAndroidJNI",
                                               "ShareImageAndroidJNI: sharing " + dir + "ScreenShot.png"}));
}

// Runs the same five calls on both back ends. Only the second and the last can succeed: popup1 is
// left out, the third call has a signature without the string, and the fourth names a class that
// does not exist.
TEST(JvmHost, TheTraceAndTheHandOversAreTheSameAsTheBuiltInHosts) {
    SKIP_WITHOUT_JDK();
    const std::vector<Call> calls = {
        {kClass, "popup1", "()V", std::nullopt},  // left out (--without-host-method)
        {kClass, "ShareImageAndroidJNI", kShareSig, "ScreenShot.png"},
        {kClass, "ShareImageAndroidJNI", "()V", std::nullopt},
        {"org/corvalis/game/NoSuchActivity", "ShareImageAndroidJNI", kShareSig, "ScreenShot.png"},
        {kClass, "ShareImageAndroidJNI", kShareSig, "ScreenShot.png"},
    };
    const Outcome builtin = runCalls(HostKind::Builtin, calls);
    const Outcome jvm = runCalls(HostKind::Jvm, calls);
    // The results are compared with written-out values as well as with the other host, so a
    // mistake that both hosts share still fails.
    EXPECT_EQ(jvm.results, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(jvm.results, builtin.results);
    EXPECT_EQ(jvm.hostEvents, builtin.hostEvents);
    EXPECT_EQ(jvm.prompts, 0);
    EXPECT_EQ(jvm.shared, builtin.shared);
    EXPECT_EQ(jvm.shared, (std::vector<std::string>{"ScreenShot.png", "ScreenShot.png"}));
}

TEST(JvmHost, AFailedLookupIsNotFoundAndLeavesNothingPending) {
    SKIP_WITHOUT_JDK();
    struct Case {
        const char* what;
        Call call;
    };
    // Each row breaks one part of the lookup. JNI wants class names with slashes, counts the
    // return type as part of the signature, and looks up static methods apart from instance ones,
    // so toString is not found although every object has it.
    const Case cases[] = {
        {"no such class", {"org/corvalis/game/NoSuchActivity", "popup1", "()V", std::nullopt}},
        {"a class name in dots", {"org.corvalis.game.AppActivity", "popup1", "()V", std::nullopt}},
        {"no such method", {kClass, "popup2", "()V", std::nullopt}},
        {"a string where none is taken", {kClass, "popup1", kShareSig, "x"}},
        {"no string where one is taken", {kClass, "ShareImageAndroidJNI", "()V", std::nullopt}},
        {"another return type", {kClass, "popup1", "()I", std::nullopt}},
        {"an instance method", {kClass, "toString", "()Ljava/lang/String;", std::nullopt}},
        {"a malformed signature", {kClass, "ShareImageAndroidJNI", "(Ljava/lang/String", "x"}},
        {"left out of the host", {kClass, "ShareImageAndroidJNI", kShareSig, "ScreenShot.png"}},
    };
    // The share is the method left out here, because popup1 has to work after each case to show
    // that the machine is still usable.
    HarnessOptions o = jvmOptions();
    o.withoutHostMethods = {"ShareImageAndroidJNI"};
    Harness h(o);
    int prompts = 0;
    int shares = 0;
    h.setExitPromptHandler([&] { ++prompts; });
    h.setShareHandler([&](const std::string&) { ++shares; });
    writeFile(FileUtils::instance().getWritablePath() + "ScreenShot.png", pngBytes());
    for (const Case& c : cases) {
        // Marked anew for each case, so the working popup1 call of the case before is not counted.
        const size_t m = h.traceMark();
        EXPECT_FALSE(h.host().callStaticVoidMethod(c.call.cls, c.call.method, c.call.signature, c.call.arg)) << c.what;
        const std::vector<Json> ev = h.traceSince(m, "host");
        // An ASSERT, since the lines below read the first event and need it to exist.
        ASSERT_EQ(ev.size(), 1u) << c.what;
        EXPECT_EQ(ev[0]["found"], false) << c.what;
        EXPECT_EQ(ev[0]["method"], c.call.method) << c.what;
        // Nothing left pending: the next lookup and call work.
        EXPECT_TRUE(h.host().callStaticVoidMethod(kClass, "popup1", "()V")) << c.what;
    }
    // One prompt per case, nine in all, each from the working call after the failed one. A higher
    // count would mean that a failed lookup had still run popup1.
    EXPECT_EQ(prompts, int(std::size(cases)));
    EXPECT_EQ(shares, 0);
}

TEST(JvmHost, AnExceptionThrownByTheCallIsClearedAndReported) {
    SKIP_WITHOUT_JDK();
    Harness h(jvmOptions());
    int prompts = 0;
    h.setExitPromptHandler([&] { ++prompts; });
    const size_t m = h.traceMark();
    // A static void method taking a string, which throws for a library that is not there.
    EXPECT_TRUE(h.host().callStaticVoidMethod("java/lang/System", "loadLibrary", kShareSig,
                                              std::string("corvalis-no-such-library")));
    std::vector<Json> errors;
    for (const Json& e : h.traceSince(m, "log"))
        if (e["priority"] == "error") errors.push_back(e);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["text"].get<std::string>().find("java.lang.UnsatisfiedLinkError"), std::string::npos)
        << errors[0].dump();
    // Few JNI functions may be called while an exception is pending, so a further call that works
    // shows that it was cleared.
    EXPECT_TRUE(h.host().callStaticVoidMethod(kClass, "popup1", "()V"));
    EXPECT_EQ(prompts, 1);
}

TEST(JvmHost, TheShareHandsOverOnlyAPngThatIsThere) {
    SKIP_WITHOUT_JDK();
    Harness h(jvmOptions());
    std::vector<std::string> shared;
    h.setShareHandler([&](const std::string& path) { shared.push_back(path); });
    const std::string dir = FileUtils::instance().getWritablePath();
    // A folder with an image's name: it exists but is not a file, and is logged as "no such file"
    // like a missing one.
    fs::create_directory(dir + "folder.png");
    writeFile(dir + "text.png", "not an image, only text");
    // Only the first four of the eight bytes of the PNG signature, so a check of the signature
    // runs out of bytes.
    writeFile(dir + "short.png", "\x89PNG");
    // Names that a shell would act on, and characters beyond ASCII and beyond the basic plane:
    // they reach Java and come back unchanged.
    const std::string odd = "a b;$(touch pwned)'\"`.png";
    // The last character takes four bytes in UTF-8, but JNI's modified UTF-8 writes it as two
    // surrogates of three bytes each. Plain UTF-8 bytes passed to JNI's string functions as they
    // are would not give the same name.
    const std::string wide = "Braut \xC3\xA4 \xF0\x9F\x92\x8D.png";
    writeFile(dir + odd, pngBytes());
    writeFile(dir + wide, pngBytes());

    struct Case {
        std::optional<std::string> name;
        std::string logged;  // the Java class's line
        bool handedOver;
    };
    // The method is found in every row, so each call returns true; the cases differ in the line
    // Java logs and in whether a path is handed over. No string and an empty string end in the
    // same line.
    const Case cases[] = {
        {"missing.png", "ShareImageAndroidJNI: no such file: " + dir + "missing.png", false},
        {"folder.png", "ShareImageAndroidJNI: no such file: " + dir + "folder.png", false},
        {"text.png", "ShareImageAndroidJNI: not a PNG image: " + dir + "text.png", false},
        {"short.png", "ShareImageAndroidJNI: not a PNG image: " + dir + "short.png", false},
        {std::nullopt, "ShareImageAndroidJNI: no image name", false},
        {"", "ShareImageAndroidJNI: no image name", false},
        {odd, "ShareImageAndroidJNI: sharing " + dir + odd, true},
        {wide, "ShareImageAndroidJNI: sharing " + dir + wide, true},
    };
    for (const Case& c : cases) {
        // The handler keeps adding to this one list, so it is emptied to hold just the current
        // case's path.
        shared.clear();
        const size_t m = h.traceMark();
        EXPECT_TRUE(h.host().callStaticVoidMethod(kClass, "ShareImageAndroidJNI", kShareSig, c.name));
        EXPECT_EQ(javaLog(h, m), std::vector<std::string>{c.logged}) << c.logged;
        // The name is read only in the rows that hand over a file, and both of those have one.
        EXPECT_EQ(shared, c.handedOver ? std::vector<std::string>{dir + *c.name} : std::vector<std::string>{});
    }
    // A shell that ran the odd name would create the file in its current folder, so both the
    // test's working folder and the writable one are checked.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir + "pwned"));
}

// The program itself, as a player would run it, sharing from the spa 40 times in one run with the
// machine in checked JNI mode: a local reference not released on the game's thread (which never
// returns to Java) makes it warn once the thread's table outgrows its capacity.
TEST(JvmHost, ManySharesFromTheGameInACheckedRunLeaveNoWarning) {
    SKIP_WITHOUT_JDK();
    // The process id keeps test programs that run at the same time apart; the folder is emptied
    // first in case an earlier process had the same id.
    const fs::path tmp = fs::temp_directory_path() / ("corvalis-jvm-" + std::to_string(getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp / "writable");
    const std::string program = executableDir() + "/corvalis";
    const std::string trace = (tmp / "trace.jsonl").string();
    const std::string output = (tmp / "output.txt").string();
    std::vector<std::string> args = {program, "--headless", "--host", "jvm", "--seed", "1",
                                     "--script", std::string(CORVALIS_TEST_DATA) + "/many-shares.script",
                                     "--trace", trace, "--assets", CORVALIS_ASSET_DIR,
                                     "--writable", (tmp / "writable").string()};
    // The child inherits the environment, and execv keeps it, so the JAVA_TOOL_OPTIONS set at the
    // top also puts the program's own machine in checked mode.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Standard output and error both: the checked mode writes its warnings to the former.
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        // execv wants writable pointers ended by a null. They point into args, which must stay
        // unchanged from here on.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails. _exit leaves without running the test program's own exit
        // handlers in the child, and the code 127 makes the status check below fail.
        _exit(127);
    }
    int status = 0;
    // Waits for the program to end, so that its output and trace are complete before they are
    // read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::stringstream out;
    out << std::ifstream(output).rdbuf();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.str();
    // Shows that the checked mode was really on; without it, the missing warnings below would
    // prove nothing.
    EXPECT_NE(out.str().find("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("WARNING"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("Exception"), std::string::npos) << out.str();

    int hostCalls = 0, found = 0, javaShares = 0;
    std::ifstream lines(trace);
    const std::string shared = "ShareImageAndroidJNI: sharing " + (tmp / "writable" / "ScreenShot.png").string();
    for (std::string line; std::getline(lines, line);) {
        // The trace holds one JSON object per line; a line cut short would make the parse throw
        // and fail the test.
        const Json e = Json::parse(line);
        if (e["ev"] == "host") {
            ++hostCalls;
            // Adds 1 when both conditions hold and 0 otherwise.
            found += e["found"] == true && e["method"] == "ShareImageAndroidJNI";
        }
        if (e["ev"] == "log" && e["tag"] == "AppActivity" && e["text"] == shared) ++javaShares;
    }
    // The three counts together say that the script made 40 host calls, that all were shares whose
    // method was found, and that each got as far as handing over the right file in Java.
    EXPECT_EQ(hostCalls, 40);
    EXPECT_EQ(found, 40);
    EXPECT_EQ(javaShares, 40);
    fs::remove_all(tmp);
}

TEST(JvmHost, LibjvmIsLookedForInJavaHomeThenDebiansDefaultThenTheConfiguredPath) {
    const std::string debian = kDebianDefaultLibjvm;
    struct Case {
        const char* javaHome;
        std::string configured;
        std::vector<std::string> want;
    };
    // JAVA_HOME is the JDK's folder, to which lib/server/libjvm.so is added, while the configured
    // path is used whole. In the last row all three sources give the same file, so one candidate
    // is left.
    const Case cases[] = {
        {"/opt/jdk", "/usr/lib/jvm/java-17/lib/server/libjvm.so",
         {"/opt/jdk/lib/server/libjvm.so", debian, "/usr/lib/jvm/java-17/lib/server/libjvm.so"}},
        {nullptr, "/usr/lib/jvm/java-17/lib/server/libjvm.so", {debian, "/usr/lib/jvm/java-17/lib/server/libjvm.so"}},
        {"", "", {debian}},                                   // an empty JAVA_HOME is no JAVA_HOME
        {"/usr/lib/jvm/default-java", debian, {debian}},      // each place once
    };
    for (const Case& c : cases)
        EXPECT_EQ(libjvmCandidates(c.javaHome, c.configured), c.want) << (c.javaHome ? c.javaHome : "(unset)");
}

TEST(JvmHost, WithoutALibjvmTheReasonIsOneLineNamingEveryPlaceLooked) {
    const fs::path dir = fs::temp_directory_path() / ("corvalis-libjvm-" + std::to_string(getpid()));
    fs::create_directories(dir / "lib" / "server");
    // A file that is there but cannot be loaded, next to one that is missing: the message has to
    // give a reason for each.
    std::ofstream(dir / "lib" / "server" / "libjvm.so") << "not a library";
    const std::string bogus = (dir / "lib" / "server" / "libjvm.so").string();
    const std::string missing = (dir / "none" / "libjvm.so").string();

    std::string why;
    EXPECT_EQ(loadLibjvm({bogus, missing}, true, &why), nullptr);
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // It stops at the bracket, leaving the wording of the load error open.
    EXPECT_EQ(why.rfind("no Java virtual machine found: looked for libjvm.so in " + bogus + " (", 0), 0u) << why;
    EXPECT_NE(why.find(", " + missing + " (no such file); install a Java runtime"), std::string::npos) << why;
    // The flag passed above says that JAVA_HOME is set. The search includes "(not set)" because
    // the advice at the end of the message names JAVA_HOME too.
    EXPECT_EQ(why.find("JAVA_HOME (not set)"), std::string::npos) << why;

    // The same string is passed again: the exact comparison below also shows that the new reason
    // replaces the old one.
    EXPECT_EQ(loadLibjvm({missing}, false, &why), nullptr);
    EXPECT_EQ(why, "no Java virtual machine found: looked for libjvm.so in $JAVA_HOME (not set), " + missing +
                       " (no such file); install a Java runtime (default-jre-headless) or set JAVA_HOME");
    fs::remove_all(dir);
}
