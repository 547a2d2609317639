// A fresh folder of one test's own under the system's temporary folder, removed with all it holds
// when the test is over; and a fixture with one, to write files into and read them back.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace testsupport {

class TempFolder {
public:
    // "corvalis-TAG-PID-N": apart from other processes' and from this process's other folders.
    explicit TempFolder(const std::string& tag) {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("corvalis-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path operator/(const std::string& name) const { return root_ / name; }
    // A file or folder in it, as a string for the command lines and engine calls that take one.
    std::string path(const std::string& name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
};

// A test with a temporary folder of its own, `dir`, whose name carries `tag`.
class TempFolderTest : public ::testing::Test {
protected:
    explicit TempFolderTest(const std::string& tag) : dir(tag) {}

    std::string path(const std::string& name) const { return dir.path(name); }
    // Writes `text` as the file `name` in the folder; returns its path.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> lines(const std::string& file) {
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    TempFolder dir;
};

}  // namespace testsupport
