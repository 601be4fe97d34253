/*
 * Maps resource names to files under the root and picks the program's directories. LoadText reads
 * whatever Find resolves, and a failed lookup or open gives an empty optional.
 */
#include "platform/core/Resources.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

std::optional<std::filesystem::path> Resources::Find(const std::string& name) const {
    const std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute()) return std::nullopt;
    // Compares whole path parts, so "a/../b" is refused but "a..b" is allowed.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    // The name with ".json" added wins when both files exist.
    for (const auto& candidate : {rootDir / (name + ".json"), rootDir / relative}) {
        // With an error code, a failed check reads as false and the next candidate is tried
        // instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    const auto path = Find(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path ResolveDataDir(const std::string& explicitDir) {
    if (!explicitDir.empty()) return explicitDir;
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* env = std::getenv("BONEPIT_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "bonepit";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "bonepit";
    return std::filesystem::current_path() / "bonepit-data";
}

} // namespace platform
