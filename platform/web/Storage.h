#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The page's files. A folder of the browser's in-memory file system is kept in IndexedDB: it is
// loaded from there once at start-up, files are written to memory at once, and Persist() copies
// the folder to IndexedDB in the background.
namespace platform::web {

// Mounts dir on IndexedDB and loads what was kept there; ready is called when the files are in
// place (with false and a console-worthy reason when IndexedDB could not be read: the folder
// then starts empty and nothing persists).
void MountPersistent(const std::filesystem::path& dir,
                     std::function<void(bool ok, std::string error)> ready);

// Starts copying the mounted folder to IndexedDB. A call while a copy runs makes one more copy
// follow it, so the last state always reaches IndexedDB.
void Persist();
// The error of the last finished copy; empty when it worked or none has finished.
std::string LastPersistError();

// Hands bytes to the player as a file download.
void OfferDownload(const std::string& fileName, std::span<const uint8_t> bytes);
// Lets the player choose a file; chosen gets its bytes (it is not called on cancel).
void ChooseFile(const std::string& accept, std::function<void(std::vector<uint8_t>)> chosen);

} // namespace platform::web
