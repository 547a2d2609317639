/*
 * Resolves default paths from the running binary's real folder, not the working directory: each
 * lookup probes the build-tree place before the installed one and returns the first hit, looking
 * afresh on every call.
 */
#include "engine/runner/Paths.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the lookups fall back to paths relative to the working
    // directory.
    if (ec) return ".";
    return exe.parent_path().string();
}

std::string defaultAssetDir() {
    const fs::path dir = executableDir();
    std::error_code ec;
    for (const fs::path& candidate : {dir / ".." / "assets", dir / ".." / "share" / "corvalis" / "assets"}) {
        // With an error_code a missing candidate is just false, not an exception; barring
        // symlinks, /opt/bin/../assets is returned as /opt/assets.
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

std::string defaultHostJar() {
    const fs::path dir = executableDir();
    std::error_code ec;
    for (const fs::path& candidate :
         {dir / ".." / "java" / "corvalis-host.jar", dir / ".." / "share" / "corvalis" / "corvalis-host.jar"}) {
        if (fs::is_regular_file(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

std::string defaultWindowIcon() {
    const fs::path dir = executableDir();
    // Both roots share this size/category tail, so only the prefix differs below.
    const fs::path icon = fs::path("128x128") / "apps" / "corvalis.png";
    std::error_code ec;
    for (const fs::path& candidate : {dir / ".." / "icons" / icon, dir / ".." / "share" / "icons" / "hicolor" / icon}) {
        if (fs::is_regular_file(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

}  // namespace engine
