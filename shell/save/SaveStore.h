#pragma once
#include "platform/core/Console.h"
#include "shell/SaveData.h"
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace Corvanth::save {

// The outcome of one file operation: errno (0 on success) and what failed.
struct FsStatus {
    int error = 0;
    std::string what;
    bool Ok() const { return error == 0; }
};

// The file operations the store uses. The real one is plain POSIX; tests substitute one that
// fails on demand, as root ignores permissions.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // The whole file; refuses one larger than limit bytes.
    virtual FsStatus Read(const std::filesystem::path& file, std::vector<uint8_t>& out,
                          std::size_t limit) = 0;
    // Creates or truncates file and writes bytes; the file is closed on return.
    virtual FsStatus WriteNew(const std::filesystem::path& file,
                              std::span<const uint8_t> bytes) = 0;
    virtual FsStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Fails with EEXIST instead of replacing to.
    virtual FsStatus RenameNoReplace(const std::filesystem::path& from,
                                     const std::filesystem::path& to) = 0;
    virtual void Remove(const std::filesystem::path& file) = 0;
    virtual FsStatus CreateDirectories(const std::filesystem::path& dir) = 0;
    virtual FsStatus SyncFile(const std::filesystem::path& file) = 0;
    virtual FsStatus SyncDirectory(const std::filesystem::path& dir) = 0;
};

std::shared_ptr<FileSystem> RealFileSystem();

struct SaveStoreOptions {
    // Saves are made durable (fsync of file and directory) at most this often, on a
    // background thread; Flush() does it at once.
    std::chrono::milliseconds syncInterval{2000};
    // Without the thread only Flush() and the destructor sync.
    bool backgroundSync = true;
    std::shared_ptr<FileSystem> fileSystem; // the real one when null
};

// The player's progress on disk: one file, replaced atomically on every save.
//
// Save() runs on the game thread and costs one write and one rename, no fsync: a crash of the
// game leaves the previous or the new file, whole. Durability against power loss trails by at
// most syncInterval; Flush() (pause, quit) closes that gap. Failures are logged once per run
// of failures, and the next call retries. The logger is only ever called from the thread that
// calls Load, Save, Flush or the destructor, and must outlive the store.
class SaveStore {
  public:
    using Logger = std::function<void(platform::LogLevel, std::string)>;

    // file is the full path of save.data. With enabled false (the loadSaveData setting) the
    // store never reads or writes anything.
    SaveStore(std::filesystem::path file, bool enabled, Logger log, SaveStoreOptions options = {});
    ~SaveStore(); // flushes, then stops the sync thread
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The saved record, or a new one when saving is disabled, there is no file yet, or the
    // file cannot be read. An unreadable file is moved aside (save.data.bad-<UTC time>[-n])
    // so the next save does not destroy it.
    SaveData Load();

    // Replaces the file with *held. Null writes nothing and warns: an empty record would
    // overwrite the player's progress. False when nothing was written (null, or the write
    // failed and the previous file is kept); true otherwise, and when disabled.
    bool Save(const SaveData* held);

    // Makes everything saved so far durable. False when the sync failed.
    bool Flush();

    const std::filesystem::path& File() const { return file; }
    bool Enabled() const { return enabled; }

  private:
    bool SaveFailed(const std::string& why);
    void ReportSyncError(); // a background failure, logged on the caller's thread
    FsStatus SyncNow();
    void SyncLoop();
    std::filesystem::path MoveAside(const std::string& reason);

    const std::filesystem::path file;
    const std::filesystem::path directory;
    const std::filesystem::path temp;
    const bool enabled;
    Logger log;
    SaveStoreOptions options;
    std::shared_ptr<FileSystem> fs;
    std::vector<uint8_t> buffer;

    bool saveFailing = false;
    int failedSaves = 0;
    bool warnedNull = false;
    bool syncFailing = false;

    std::mutex syncing; // one fsync pass at a time; taken before state
    std::mutex state;
    std::condition_variable wake;
    bool dirty = false;
    bool stop = false;
    std::string syncError; // from the thread, not yet logged
    std::chrono::steady_clock::time_point lastSync{};
    std::thread syncer;
};

} // namespace Corvanth::save
