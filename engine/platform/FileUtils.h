// Where files live: the read-only asset folder the game loads by name, and the writable folder
// where captures go.
#pragma once

#include <functional>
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

    // Asset files still on their way: the browser's page fetches the levels' files while the
    // title plays. A screen that leads on to them asks assetsReady() and waits while it is
    // false; a question asked while files are missing calls the waiting handler, with which the
    // platform shows the player the download's progress. Everywhere else every file is there.
    void setAssetsArriving(bool arriving) { arriving_ = arriving; }
    void setAssetsWaitingHandler(std::function<void()> handler) { onWaiting_ = std::move(handler); }
    bool assetsReady();

private:
    std::string assetDir_ = kDefaultAssetDir;
    std::string writable_ = kDefaultWritablePath;
    bool arriving_ = false;
    std::function<void()> onWaiting_;
};

}  // namespace engine
