#include "shell/save/SaveStore.h"
#include "shell/save/Nrbf.h"
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Corvanth::save {

namespace {

using platform::LogLevel;
namespace fs = std::filesystem;

FsStatus Errno(const char* op, const fs::path& path, int error = errno) {
    return {error,
            std::string(op) + " " + path.string() + ": " + std::generic_category().message(error)};
}

class PosixFileSystem final : public FileSystem {
  public:
    FsStatus Read(const fs::path& file, std::vector<uint8_t>& out, std::size_t limit) override {
        out.clear();
        // Non-blocking so that a stray pipe or device in the file's place cannot stall us.
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return Errno("open", file);
        struct stat st {};
        const int statError = ::fstat(fd, &st) != 0 ? errno : 0;
        if (statError || !S_ISREG(st.st_mode)) {
            const int e = statError ? statError : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            ::close(fd);
            return Errno("read", file, e);
        }
        if (static_cast<uint64_t>(st.st_size) > limit) {
            ::close(fd);
            return {EFBIG, file.string() + " is larger than " + std::to_string(limit) + " bytes"};
        }
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                return Errno("read", file, e);
            }
            if (n == 0) break; // shrank while reading: parse what is there
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        ::close(fd);
        return {};
    }

    FsStatus WriteNew(const fs::path& file, std::span<const uint8_t> bytes) override {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return Errno("create", file);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int e = errno;
                ::close(fd);
                return Errno("write", file, e);
            }
            done += static_cast<std::size_t>(n);
        }
        if (::close(fd) != 0) return Errno("close", file); // late write errors surface here
        return {};
    }

    FsStatus Rename(const fs::path& from, const fs::path& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) return Errno("rename to", to);
        return {};
    }

    FsStatus RenameNoReplace(const fs::path& from, const fs::path& to) override {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        if (errno != EINVAL && errno != ENOSYS) return Errno("rename to", to);
        // A file system without the flag: check, then rename (one game process saves).
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) return Errno("rename to", to, EEXIST);
        return Rename(from, to);
    }

    void Remove(const fs::path& file) override { ::unlink(file.c_str()); }

    FsStatus CreateDirectories(const fs::path& dir) override {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec)
            return {ec.value() ? ec.value() : EIO, "create " + dir.string() + ": " + ec.message()};
        return {};
    }

    FsStatus SyncFile(const fs::path& file) override { return SyncPath(file, O_RDONLY); }
    FsStatus SyncDirectory(const fs::path& dir) override {
        return SyncPath(dir, O_RDONLY | O_DIRECTORY);
    }

  private:
    static FsStatus SyncPath(const fs::path& path, int flags) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) return Errno("open", path);
        const int rc = ::fsync(fd);
        const int e = errno;
        ::close(fd);
        if (rc != 0) return Errno("fsync", path, e);
        return {};
    }
};

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

} // namespace

std::shared_ptr<FileSystem> RealFileSystem() {
    static const std::shared_ptr<FileSystem> real = std::make_shared<PosixFileSystem>();
    return real;
}

SaveStore::SaveStore(fs::path file, bool enabled, Logger log, SaveStoreOptions options)
    : file(file), directory(file.has_parent_path() ? file.parent_path() : fs::path(".")),
      temp(file.string() + ".tmp-" + std::to_string(::getpid())), enabled(enabled),
      log(std::move(log)), options(std::move(options)) {
    fs = this->options.fileSystem ? this->options.fileSystem : RealFileSystem();
}

SaveStore::~SaveStore() {
    {
        std::lock_guard lock(state);
        stop = true;
    }
    wake.notify_all();
    if (syncer.joinable()) syncer.join();
    if (enabled) Flush();
}

SaveData SaveStore::Load() {
    if (!enabled) return {};
    std::vector<uint8_t> bytes;
    const FsStatus read = fs->Read(file, bytes, kMaxFileBytes);
    // A first run: the first save creates the file (and reports a directory in the way).
    if (read.error == ENOENT || read.error == ENOTDIR) return {};
    std::string reason;
    if (read.Ok()) {
        ParseResult parsed = Parse(bytes);
        if (parsed) return std::move(*parsed.record);
        reason = parsed.error.Describe();
    } else {
        reason = read.what;
    }
    MoveAside(reason);
    return {};
}

fs::path SaveStore::MoveAside(const std::string& reason) {
    const std::string base = file.string() + ".bad-" + UtcStamp();
    FsStatus moved{EEXIST, {}};
    fs::path aside;
    for (int n = 1; n <= 1000 && moved.error == EEXIST; ++n) {
        aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        moved = fs->RenameNoReplace(file, aside);
    }
    if (moved.Ok()) {
        log(LogLevel::Error, "Save file " + file.string() + " cannot be read (" + reason +
                                 "); moved it to " + aside.string() + " and started a new game");
        return aside;
    }
    log(LogLevel::Error, "Save file " + file.string() + " cannot be read (" + reason +
                             ") and could not be moved to " + aside.string() + " (" + moved.what +
                             "); started a new game, and the next save replaces it");
    return {};
}

bool SaveStore::SaveFailed(const std::string& why) {
    ++failedSaves;
    if (!saveFailing)
        log(LogLevel::Error, "Could not save progress to " + file.string() + ": " + why +
                                 ". The previous save is kept; retrying on the next save.");
    saveFailing = true;
    return false;
}

void SaveStore::SaveWorked() {
    if (saveFailing)
        log(LogLevel::Info,
            "Saving works again after " + std::to_string(failedSaves) + " failed attempt(s)");
    saveFailing = false;
    failedSaves = 0;
}

FsStatus SaveStore::Replace(const std::vector<uint8_t>& bytes) {
    FsStatus status = fs->WriteNew(temp, bytes);
    if (status.error == ENOENT) { // the data directory is missing: create it
        if (FsStatus made = fs->CreateDirectories(directory); !made.Ok()) return made;
        status = fs->WriteNew(temp, bytes);
    }
    if (status.Ok()) status = fs->Rename(temp, file);
    if (!status.Ok()) fs->Remove(temp);
    return status;
}

bool SaveStore::ReportBackground() {
    ReportSyncError();
    std::string error;
    bool fresh;
    {
        std::lock_guard lock(state);
        fresh = !writeReported;
        writeReported = true;
        error = writeError;
    }
    if (!fresh) return error.empty();
    if (error.empty()) {
        SaveWorked();
        return true;
    }
    return SaveFailed(error);
}

bool SaveStore::Save(const SaveData* held) {
    if (!enabled) return true;
    const bool previousOk = ReportBackground();
    if (!held) {
        if (!warnedNull)
            log(LogLevel::Warning, "Save skipped: no progress record is loaded, and writing an "
                                   "empty one would erase the saved progress");
        warnedNull = true;
        return false;
    }
    warnedNull = false;
    if (std::string why = CheckWritable(*held); !why.empty()) return SaveFailed(why);

    SerializeTo(*held, buffer);
    if (!options.backgroundSync) {
        if (const FsStatus s = Replace(buffer); !s.Ok()) return SaveFailed(s.what);
        SaveWorked();
        std::lock_guard lock(state);
        dirty = true;
        return true;
    }
    {
        std::lock_guard lock(state);
        pending.swap(buffer); // the thread's spent buffer comes back for reuse
        hasPending = true;
    }
    if (!syncer.joinable()) syncer = std::thread([this] { SyncLoop(); });
    wake.notify_one();
    return previousOk;
}

FsStatus SaveStore::SyncNow() {
    FsStatus s = fs->SyncFile(file);
    if (s.Ok()) s = fs->SyncDirectory(directory);
    return s;
}

void SaveStore::WaitForWrites() {
    std::unique_lock lock(state);
    written.wait(lock, [&] { return !hasPending && !writing; });
}

bool SaveStore::Flush() {
    if (!enabled) return true;
    WaitForWrites();
    bool ok = true;
    {
        std::lock_guard pass(syncing);
        bool due;
        {
            std::lock_guard lock(state);
            due = dirty;
            dirty = false;
        }
        if (due) {
            const FsStatus s = SyncNow();
            std::lock_guard lock(state);
            ok = s.Ok();
            dirty = dirty || !ok; // a failed pass is retried by the next one
            syncError = ok ? std::string() : s.what;
        }
    }
    return ReportBackground() && ok;
}

void SaveStore::ReportSyncError() {
    std::string error;
    {
        std::lock_guard lock(state);
        error = syncError;
    }
    if (error.empty()) {
        syncFailing = false;
        return;
    }
    if (!syncFailing)
        log(LogLevel::Error, "Could not make the save durable: " + error + ". Retrying.");
    syncFailing = true;
}

// Writes each handed-over record at once (coalescing those that arrive meanwhile), and syncs at
// most every syncInterval. On stop, a pending record is still written.
void SaveStore::SyncLoop() {
    std::unique_lock lock(state);
    for (;;) {
        const auto syncDue = lastSync + options.syncInterval;
        const auto woken = [&] { return stop || hasPending; };
        if (dirty)
            wake.wait_until(lock, syncDue, woken);
        else
            wake.wait(lock, woken);
        if (hasPending) {
            std::vector<uint8_t> bytes;
            bytes.swap(pending);
            hasPending = false;
            writing = true;
            lock.unlock();
            const FsStatus s = Replace(bytes);
            lock.lock();
            writing = false;
            writeError = s.Ok() ? std::string() : s.what;
            writeReported = false;
            dirty = dirty || s.Ok();
            if (!hasPending) pending.swap(bytes); // keep the allocation for the next save
            written.notify_all();
            continue;
        }
        if (stop) return;
        if (!dirty || std::chrono::steady_clock::now() < syncDue) continue;
        lock.unlock();
        {
            std::lock_guard pass(syncing);
            bool due;
            {
                std::lock_guard relock(state);
                due = dirty;
                dirty = false;
            }
            if (due) {
                const FsStatus s = SyncNow();
                std::lock_guard relock(state);
                dirty = dirty || !s.Ok();
                syncError = s.Ok() ? std::string() : s.what;
            }
        }
        lock.lock();
        lastSync = std::chrono::steady_clock::now();
    }
}

} // namespace Corvanth::save
