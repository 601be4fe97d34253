#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Built-in resources by name: files under the assets folder. "SettingsData" is found as
// "SettingsData.json" (or the bare name); "Levels/Level 3" as "Levels/Level 3.json".
class Resources {
  public:
    void SetRoot(std::filesystem::path root) { rootDir = std::move(root); }
    const std::filesystem::path& root() const { return rootDir; }

    // The file a name resolves to, or none when it is missing or the name would leave the
    // assets folder (absolute, or holding "..").
    std::optional<std::filesystem::path> Find(const std::string& name) const;
    std::optional<std::string> LoadText(const std::string& name) const;

  private:
    std::filesystem::path rootDir;
};

// The folder of the running executable, for locating the assets copied beside it.
std::filesystem::path ExecutableDir();

// The persistent data directory: the explicit choice if given, else $BONEPIT_DATA_DIR, else a
// per-user directory ($XDG_DATA_HOME/bonepit or ~/.local/share/bonepit).
std::filesystem::path ResolveDataDir(const std::string& explicitDir = {});

} // namespace platform
