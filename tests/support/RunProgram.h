// The program run in this process, as `corvalis ARGS...` from a shell, its standard error caught;
// and a fixture for tests of the program as a whole.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runner/Runner.h"
#include "tests/support/TempFolder.h"

namespace testsupport {

struct ProgramRun {
    int status;
    std::string err;
};

// `entry` starts the game; null plays the runner's demo scene.
inline ProgramRun runProgram(std::vector<std::string> args, engine::NativeStartEntry entry = nullptr) {
    args.insert(args.begin(), "corvalis");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    const int status = engine::runMain(int(argv.size()), argv.data(), entry);
    return {status, testing::internal::GetCapturedStderr()};
}

// A test that runs the program with the build's asset pack and a writable folder in its own
// temporary folder.
class ProgramTest : public TempFolderTest {
protected:
    using TempFolderTest::TempFolderTest;

    // `corvalis ARGS... --assets ASSETS --writable DIR/writable`: its status; its standard error
    // in `err`.
    int run(std::vector<std::string> args) {
        args.insert(args.end(), {"--assets", CORVALIS_ASSET_DIR, "--writable", path("writable")});
        ProgramRun r = runProgram(std::move(args));
        err = std::move(r.err);
        return r.status;
    }

    std::string err;
};

}  // namespace testsupport
