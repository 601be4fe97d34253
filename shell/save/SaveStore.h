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
#include <optional>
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

// Held while it lives; releasing it lets another game use the directory.
class DirectoryLock {
  public:
    virtual ~DirectoryLock() = default;
};

// The file operations the store uses. The real one is plain POSIX; tests substitute one that
// fails on demand, as root ignores permissions. A platform without locks or directories (the
// browser) can lock with a no-op and list nothing.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // The whole file; refuses one larger than limit bytes with EFBIG.
    virtual FsStatus Read(const std::filesystem::path& file, std::vector<uint8_t>& out,
                          std::size_t limit) = 0;
    // Creates file, which must not exist yet (a link in its place is refused, not followed),
    // and writes bytes; the file is closed on return. EEXIST when the name is taken.
    virtual FsStatus WriteNew(const std::filesystem::path& file,
                              std::span<const uint8_t> bytes) = 0;
    virtual FsStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Fails with EEXIST instead of replacing to.
    virtual FsStatus RenameNoReplace(const std::filesystem::path& from,
                                     const std::filesystem::path& to) = 0;
    virtual void Remove(const std::filesystem::path& file) = 0;
    // The names in dir (no "." or ".."); empty when it cannot be read.
    virtual std::vector<std::string> List(const std::filesystem::path& dir) = 0;
    virtual FsStatus CreateDirectories(const std::filesystem::path& dir) = 0;
    virtual FsStatus SyncFile(const std::filesystem::path& file) = 0;
    virtual FsStatus SyncDirectory(const std::filesystem::path& dir) = 0;
    // An exclusive lock on the directory itself, so that nothing is written for it.
    // EWOULDBLOCK when another process holds it; the lock is released with the object.
    virtual FsStatus LockDirectory(const std::filesystem::path& dir,
                                   std::unique_ptr<DirectoryLock>& lock) = 0;
};

std::shared_ptr<FileSystem> RealFileSystem();

struct SaveStoreOptions {
    // Saves are made durable (fsync of file and directory) at most this often; Flush() does it
    // at once. A save can wait one interval and the sync itself, after the game's own half
    // second of gathering landings into one save, so this stays under the two seconds the game
    // promises.
    std::chrono::milliseconds syncInterval{1000};
    // With the background thread, Save() only serialises and hands the bytes over; the thread
    // replaces the file (the latest record wins) and syncs. Without it, Save() replaces the file
    // itself and only Flush() and the destructor sync.
    bool backgroundSync = true;
    // Off only for the save tool's --force: replace the file although a game holds it.
    bool lockDirectory = true;
    std::shared_ptr<FileSystem> fileSystem; // the real one when null
};

// The player's progress on disk: one file, replaced atomically on every save (a temporary file
// beside it, renamed over it), so neither a crash nor a failed write leaves a torn file.
//
// One game per data directory: the store locks the directory at Load (or, when it does not
// exist yet, at the first save, which creates it). A store that finds the lock taken saves
// nothing for the whole run. Once the lock is held, temporary files left by a killed run are
// removed.
//
// The game thread only serialises: a rename over an existing file costs a few hundred
// microseconds on common file systems (they start writing the new data out, which guards
// against empty files after a power loss), too much for saves that come several per second. A
// background thread replaces the file with the latest record and makes it durable at most every
// syncInterval. If the process dies in between, the file holds the previous complete record.
// Flush() (pause, quit) waits for the pending write, retries it once if it failed, and syncs.
// Failures are logged once per run of failures, on the game thread at its next call, and the
// next save retries. The logger is only ever called from the thread that calls Load, Save,
// Flush or the destructor, and must outlive the store.
class SaveStore {
  public:
    using Logger = std::function<void(platform::LogLevel, std::string)>;

    // file is the full path of save.data. With enabled false (the loadSaveData setting) the
    // store never reads or writes anything.
    SaveStore(std::filesystem::path file, bool enabled, Logger log,
              SaveStoreOptions options = DriverDefaults());
    // What a store made without options uses: the defaults above, unless the driver changed
    // them at start-up (the browser has no writer thread and keeps its files its own way).
    static SaveStoreOptions& DriverDefaults();
    ~SaveStore(); // flushes, then stops the writer thread
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The saved record, or a new one when saving is disabled, there is no file yet, or the
    // file cannot be used. A file that was read whole but does not parse is moved aside
    // (save.data.bad-<UTC time>[-n]) so the next save does not destroy it. A file that cannot
    // be opened or read, or a directory that another game holds, is left as it is, and this run
    // saves nothing (Disabled() says why; one error is logged).
    SaveData Load();

    // Replaces the file with *held (at once, or shortly on the background thread). Null writes
    // nothing and warns: an empty record would overwrite the player's progress. False when
    // nothing will be written (null, disabled for this run, a record the reader would refuse),
    // or when the write failed, or the previous one did (the previous file is kept); true
    // otherwise, and when the loadSaveData setting is off.
    bool Save(const SaveData* held);

    // Writes what is pending and makes everything saved so far durable. False when the write
    // or the sync failed.
    bool Flush();

    // Why this run saves nothing, or nullopt while it saves.
    const std::optional<std::string>& Disabled() const { return disabled; }
    // The data directory is another running game's.
    bool HeldByAnotherGame() const { return heldElsewhere; }

    const std::filesystem::path& File() const { return file; }
    bool Enabled() const { return enabled; }

    // Temporary files are named <save file><kTempInfix><random>.
    static constexpr std::string_view kTempInfix = ".tmp-";

  private:
    bool SaveFailed(const std::string& why);
    void SaveWorked();
    void Disable(const std::string& why);
    bool Lock(bool create);
    void RemoveStaleTemps();
    FsStatus Replace(const std::vector<uint8_t>& bytes);
    bool ReportBackground(); // failures of the thread, logged on the caller's; false if any
    void ReportSyncError();
    FsStatus SyncNow();
    void SyncLoop();
    void WaitForWrites();
    std::filesystem::path MoveAside(const std::string& reason);

    const std::filesystem::path file;
    const std::filesystem::path directory;
    const bool enabled;
    Logger log;
    SaveStoreOptions options;
    std::shared_ptr<FileSystem> fs;
    std::vector<uint8_t> buffer;

    std::unique_ptr<DirectoryLock> lock;
    bool lockUnsupported = false;
    std::optional<std::string> disabled;
    bool heldElsewhere = false;
    bool saveFailing = false;
    int failedSaves = 0;
    bool warnedNull = false;
    bool syncFailing = false;

    std::mutex syncing; // one fsync pass at a time; taken before state
    std::mutex state;
    std::condition_variable wake;
    bool dirty = false;
    bool stop = false;
    std::vector<uint8_t> pending; // the latest record handed to the thread
    bool hasPending = false;
    bool writing = false;
    // Within kPollingWindow of its last write the thread looks for new records every
    // kPollInterval instead of being woken for each: a run of saves costs the game thread no
    // system call, and the file trails the latest save by at most one interval and a write.
    bool polling = false;
    static constexpr std::chrono::milliseconds kPollingWindow{1000}, kPollInterval{10};
    std::condition_variable written;
    std::string writeError; // of the thread's last write; empty when it worked
    bool writeReported = true;
    std::vector<uint8_t> unwritten; // the record of a failed last write, for Flush to retry
    std::string syncError;          // from the thread, not yet logged
    std::chrono::steady_clock::time_point lastSync{};
    std::thread syncer;
};

} // namespace Corvanth::save
