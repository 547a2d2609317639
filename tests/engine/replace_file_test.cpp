// Writing a file whole or not at all, as captures are saved: the new file with the mode any new
// file gets, and every way the write can fail — the writer giving up, the disk full, a device error at
// the flush or the close, a rename refused — reported, with the old file as it was and no
// temporary file left beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/ReplaceFile.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

// The system calls replaceFile makes, some of them failing, for one test.
class FailingCalls {
public:
    explicit FailingCalls(const ReplaceFileCalls& calls) : before_(setReplaceFileCalls(calls)) {}
    ~FailingCalls() { setReplaceFileCalls(before_); }

private:
    ReplaceFileCalls before_;
};

class ReplaceFile : public ::testing::Test {
protected:
    std::string path() const { return (folder.root() / "capture.png").string(); }
    std::string read() const {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // What lies in the folder: the target alone, never a temporary file.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.root())) out.push_back(e.path().filename());
        return out;
    }
    // Writes `bytes` through the sink in pieces of `piece`, as the PNG writer does.
    static std::function<bool(const ByteSink&)> writing(const std::string& bytes, std::size_t piece = 7) {
        return [bytes, piece](const ByteSink& sink) {
            for (std::size_t at = 0; at < bytes.size(); at += piece)
                if (!sink(reinterpret_cast<const unsigned char*>(bytes.data()) + at, std::min(piece, bytes.size() - at)))
                    return false;
            return true;
        };
    }
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(replaceFile(path(), writing("the old picture"), &why)) << why;
    }

    testsupport::TempFolder folder{"replace"};
};

TEST_F(ReplaceFile, TheNewFileIsWholeWithTheModeAnyNewFileGets) {
    std::string why;
    const std::string bytes(100000, 'p');
    ASSERT_TRUE(replaceFile(path(), writing(bytes, 4096), &why)) << why;
    EXPECT_EQ(read(), bytes);
    struct stat st;
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, fileModeFromUmask()) << std::oct << (st.st_mode & 0777);
    EXPECT_EQ(names(), std::vector<std::string>{"capture.png"});
}

TEST_F(ReplaceFile, AWriterThatGivesUpWithoutAnErrorOfTheSystemLeavesTheOldFile) {
    std::string why;
    const auto partly = [](const ByteSink& sink) {
        const unsigned char half[] = "the new pic";
        return sink(half, sizeof half - 1) && false;  // e.g. the encoder ran out of memory
    };
    EXPECT_FALSE(replaceFile(path(), partly, &why));
    EXPECT_EQ(why, std::strerror(EIO));
    EXPECT_EQ(read(), "the old picture");
    EXPECT_EQ(names(), std::vector<std::string>{"capture.png"});
}

TEST_F(ReplaceFile, ShortAndInterruptedWritesStillWriteEveryByte) {
    ReplaceFileCalls calls = systemReplaceFileCalls();
    calls.write = [](int fd, const void* data, std::size_t length) -> ssize_t {
        static int n = 0;
        if (++n % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<std::size_t>(length, 2));  // two bytes at a time
    };
    const FailingCalls failing(calls);
    std::string why;
    ASSERT_TRUE(replaceFile(path(), writing("a picture of twenty-nine bytes", 11), &why)) << why;
    EXPECT_EQ(read(), "a picture of twenty-nine bytes");
}

struct Failure {
    const char* name;
    ReplaceFileCalls calls;
    int error;  // what the caller is told
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class ReplaceFileFailure : public ReplaceFile, public ::testing::WithParamInterface<Failure> {};

TEST_P(ReplaceFileFailure, IsReportedAndLeavesTheOldFileAndNoTemporaryOne) {
    std::string why;
    {
        const FailingCalls failing(GetParam().calls);
        EXPECT_FALSE(replaceFile(path(), writing("the new picture, longer than the old"), &why));
    }
    EXPECT_EQ(why, std::strerror(GetParam().error));
    EXPECT_EQ(read(), "the old picture");
    EXPECT_EQ(names(), std::vector<std::string>{"capture.png"});
}

ReplaceFileCalls with(ReplaceFileCalls c, void (*change)(ReplaceFileCalls&)) {
    change(c);
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ReplaceFileFailure,
    ::testing::Values(
        Failure{"DiskFull",
                with(systemReplaceFileCalls(),
                     [](ReplaceFileCalls& c) {
                         c.write = [](int, const void*, std::size_t) -> ssize_t {
                             errno = ENOSPC;
                             return -1;
                         };
                     }),
                ENOSPC},
        // A write that takes nothing and says no error: the disk took no more.
        Failure{"NothingWritten",
                with(systemReplaceFileCalls(),
                     [](ReplaceFileCalls& c) { c.write = [](int, const void*, std::size_t) -> ssize_t { return 0; }; }),
                ENOSPC},
        Failure{"FlushFails",
                with(systemReplaceFileCalls(),
                     [](ReplaceFileCalls& c) {
                         c.fsync = [](int) {
                             errno = EIO;
                             return -1;
                         };
                     }),
                EIO},
        // The file closed all the same, as the system does, but the close reports a lost write.
        Failure{"CloseFails",
                with(systemReplaceFileCalls(),
                     [](ReplaceFileCalls& c) {
                         c.close = [](int fd) {
                             ::close(fd);
                             errno = EDQUOT;
                             return -1;
                         };
                     }),
                EDQUOT},
        Failure{"RenameRefused",
                with(systemReplaceFileCalls(),
                     [](ReplaceFileCalls& c) {
                         c.rename = [](const char*, const char*) {
                             errno = EXDEV;
                             return -1;
                         };
                     }),
                EXDEV}),
    [](const ::testing::TestParamInfo<Failure>& i) { return std::string(i.param.name); });

// A folder that takes the target's name while the picture is written: the rename fails for real,
// the folder stays as it is, and the temporary file goes.
TEST_F(ReplaceFile, AFolderTakingTheNameMeanwhileFailsTheRenameAndLeavesNoTemporaryFile) {
    std::filesystem::remove(path());
    std::string why;
    const std::string target = path();
    EXPECT_FALSE(replaceFile(
        target,
        [&](const ByteSink& sink) {
            std::filesystem::create_directory(target);
            std::filesystem::create_directory(target + "/inside");  // a folder with something in it
            return writing("the new picture")(sink);
        },
        &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
    EXPECT_EQ(names(), std::vector<std::string>{"capture.png"});
}

}  // namespace
