/*
 * Resolves asset names against a configurable folder, reads whole files and decides whether a name
 * stays inside that folder. Both folder setters normalise their value through one helper, and
 * lookups rely on that by plain concatenation. File checks use error codes, so a failed check
 * counts as absent instead of throwing.
 */
#include "engine/platform/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

// "assets" becomes "assets/", "assets/" stays as it is, and "" becomes "./" rather than "/", the
// file system's root.
static std::string withSlash(std::string d) {
    if (d.empty()) d = ".";
    if (d.back() != '/') d += '/';
    return d;
}

void FileUtils::setAssetDir(const std::string& dir) { assetDir_ = withSlash(dir); }
void FileUtils::setWritablePath(const std::string& dir) { writable_ = withSlash(dir); }

bool FileUtils::assetsReady() {
    if (arriving_ && onWaiting_) onWaiting_();
    // Read again after the handler, which may itself have ended the wait.
    return !arriving_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    if (name.front() == '/') return fs::is_regular_file(name, ec) ? name : std::string();
    const std::string p = assetDir_ + name;
    return fs::is_regular_file(p, ec) ? p : std::string();
}

bool FileUtils::isInsideAssetDir(const std::string& name) const {
    if (name.empty() || name.front() == '/') return false;
    auto within = [](const fs::path& p, const fs::path& root) {
        // Compares whole components: from /g/assets, /g/assets2/x gives ../assets2/x and is
        // refused, where a string prefix test would accept it.
        const fs::path rel = p.lexically_relative(root);
        return !rel.empty() && *rel.begin() != "..";
    };
    std::error_code ec;
    const fs::path root = fs::absolute(assetDir_, ec).lexically_normal().parent_path();  // without the last '/'
    const fs::path path = (root / name).lexically_normal();
    if (ec || !within(path, root)) return false;
    // Links are followed as far as the path exists.
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    // The lexical test can't see a link that leads elsewhere, so the resolved paths are compared
    // as well.
    const fs::path realPath = fs::weakly_canonical(path, ec);
    return !ec && within(realPath, realRoot);
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    const std::string p = fullPathForFilename(name);
    if (p.empty()) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    // An empty file yields "", distinct from the nullopt of a missing one.
    s << in.rdbuf();
    return s.str();
}

}  // namespace engine
