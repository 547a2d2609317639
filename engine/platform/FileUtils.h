// Where files live: the read-only asset folder the game loads by name, and the writable folder
// where captures go.
#pragma once

#include <optional>
#include <string>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();
    // The folders of a fresh engine, relative to the working folder.
    static constexpr const char* kDefaultAssetDir = "assets/";
    static constexpr const char* kDefaultWritablePath = "./";

    void setAssetDir(const std::string& dir);
    const std::string& getAssetDir() const { return assetDir_; }
    // Always ends with '/'.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writable_; }

    // Full path of an asset name: an absolute path as it is, else the asset folder's file;
    // empty when the file does not exist.
    std::string fullPathForFilename(const std::string& name) const;
    // Whether a name read from a data file stays inside the asset folder: relative, and neither
    // its `..` components nor its symbolic links lead out of the folder.
    bool isInsideAssetDir(const std::string& name) const;
    bool isFileExist(const std::string& path) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;

private:
    std::string assetDir_ = kDefaultAssetDir;
    std::string writable_ = kDefaultWritablePath;
};

}  // namespace engine
