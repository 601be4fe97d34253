#include "shell/save/SaveStore.h"
#include "shell/save/Nrbf.h"
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Corvanth::save {

namespace {

using platform::LogLevel;
namespace fs = std::filesystem;

// The default argument is evaluated at the call, before the message is built. Callers that close a
// descriptor first pass a saved value, since close may change errno.
FsStatus Errno(const char* op, const fs::path& path, int error = errno) {
    return {error,
            std::string(op) + " " + path.string() + ": " + std::generic_category().message(error)};
}

// flock on the directory's descriptor: released when it is closed, also when the process dies.
class FlockLock final : public DirectoryLock {
  public:
    // Takes ownership of a descriptor that already holds the lock.
    explicit FlockLock(int fd) : fd(fd) {}
    ~FlockLock() override { ::close(fd); }

  private:
    int fd;
};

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
            // Neither code is one that Load takes for a missing or oversized file, so a directory
            // or pipe in the file's place disables saving and is left alone.
            const int e = statError ? statError : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            ::close(fd);
            return Errno("read", file, e);
        }
        // Checked before the buffer is sized, so a huge file costs no memory. A file of exactly
        // limit bytes is accepted.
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
        // Exclusive and not through a link: a name planted in the directory is never written.
        const int fd =
            ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return Errno("create", file);
        std::size_t done = 0;
        // write may take fewer bytes than asked for, so the loop goes on from done. After an error
        // the partial file stays behind, and Replace removes it.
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
        // The flag makes the check and the rename one step in the kernel. EINVAL and ENOSYS mean
        // it is not supported here; other errors, EEXIST among them, are final.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        if (errno != EINVAL && errno != ENOSYS) return Errno("rename to", to);
        // A file system without the flag: check, then rename (one game process saves).
        struct stat st {};
        // lstat does not follow links, so even a dangling link counts as a taken name. EEXIST
        // matches what the kernel call reports, and MoveAside relies on it to try the next name.
        if (::lstat(to.c_str(), &st) == 0) return Errno("rename to", to, EEXIST);
        return Rename(from, to);
    }

    void Remove(const fs::path& file) override { ::unlink(file.c_str()); }

    // An error ends the listing without throwing, and the names found so far are returned.
    std::vector<std::string> List(const fs::path& dir) override {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        return names;
    }

    FsStatus LockDirectory(const fs::path& dir, std::unique_ptr<DirectoryLock>& out) override {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return Errno("open", dir);
        // LOCK_NB fails at once with EWOULDBLOCK when another descriptor holds the lock, which
        // Lock reads as a second running game. out is set only on success.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            return Errno("lock", dir, e);
        }
        out = std::make_unique<FlockLock>(fd);
        return {};
    }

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
    // Opens the path afresh because the descriptor that wrote the file is closed by now; fsync
    // acts on the file, not on one descriptor's writes.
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

uint64_t Rotl(uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

// SipHash-2-4 of one word: a keyed function whose outputs tell nothing of the key or of the
// next output, so a counter through it names files as unpredictably as fresh entropy would.
uint64_t SipHash(uint64_t k0, uint64_t k1, uint64_t m) {
    uint64_t v0 = k0 ^ 0x736f6d6570736575ull, v1 = k1 ^ 0x646f72616e646f6dull;
    uint64_t v2 = k0 ^ 0x6c7967656e657261ull, v3 = k1 ^ 0x7465646279746573ull;
    auto round = [&] {
        v0 += v1, v1 = Rotl(v1, 13), v1 ^= v0, v0 = Rotl(v0, 32);
        v2 += v3, v3 = Rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = Rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = Rotl(v1, 17), v1 ^= v2, v2 = Rotl(v2, 32);
    };
    const uint64_t last = uint64_t(8) << 56; // the message's length in its last block
    v3 ^= m, round(), round(), v0 ^= m;
    v3 ^= last, round(), round(), v0 ^= last;
    v2 ^= 0xff;
    round(), round(), round(), round();
    return v0 ^ v1 ^ v2 ^ v3;
}

// Unpredictable, so nobody can plant a file or link at the name beforehand. The entropy source
// is opened once per process for the key: opening it for every save cost more than the save.
std::string RandomSuffix() {
    static const std::array<uint64_t, 2> key = [] {
        std::random_device bits;
        std::array<uint64_t, 2> k{};
        for (uint64_t& word : k)
            word = (uint64_t(bits()) << 32) ^ bits();
        return k;
    }();
    static std::atomic<uint64_t> counter{0};
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx",
                  static_cast<unsigned long long>(SipHash(key[0], key[1], counter++)));
    return buf;
}

// Resolves to one second, so two files moved aside within the same second get the same stamp;
// MoveAside then adds a number.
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

SaveStoreOptions& SaveStore::DriverDefaults() {
    static SaveStoreOptions defaults;
    return defaults;
}

SaveStore::SaveStore(fs::path file, bool enabled, Logger log, SaveStoreOptions options)
    : file(file), directory(file.has_parent_path() ? file.parent_path() : fs::path(".")),
      enabled(enabled), log(std::move(log)), options(std::move(options)) {
    // Needs this-> because the parameter of the same name has been moved from.
    fs = this->options.fileSystem ? this->options.fileSystem : RealFileSystem();
}

SaveStore::~SaveStore() {
    // Comes before stop is set, because Flush needs the running thread to write what is pending
    // and then syncs it.
    if (enabled) Flush();
    {
        // Set under the mutex, so the thread cannot miss it between testing its condition and
        // falling asleep. The guard ends before join, as the thread needs the mutex to leave its
        // loop.
        std::lock_guard guard(state);
        stop = true;
    }
    wake.notify_all();
    if (syncer.joinable()) syncer.join();
}

void SaveStore::Disable(const std::string& why) {
    // The first reason wins and is logged once. From then on Save and Flush return false without
    // touching the disk.
    if (disabled) return;
    disabled = why;
    log(LogLevel::Error, why);
}

// True when saving may go on: the lock is held, or cannot be had on this file system. A
// missing directory is created first only when create is set (by the first save).
bool SaveStore::Lock(bool create) {
    if (lock || lockUnsupported || !options.lockDirectory) return true;
    FsStatus status = fs->LockDirectory(directory, lock);
    if (status.error == ENOENT && create) {
        if (FsStatus made = fs->CreateDirectories(directory); !made.Ok())
            return SaveFailed(made.what);
        status = fs->LockDirectory(directory, lock);
    }
    if (status.Ok()) {
        // Only safe to do once the lock is held: before that, a temporary file could belong to
        // another game in the middle of a save.
        RemoveStaleTemps();
        return true;
    }
    if (status.error == EWOULDBLOCK) {
        heldElsewhere = true;
        Disable("Another game is running on the data directory " + directory.string() +
                "; this one will not save its progress");
        return false;
    }
    // lockUnsupported stays unset, so the next call tries the lock again, by then perhaps with
    // create set.
    if (status.error == ENOENT || status.error == ENOTDIR) return true; // first save decides
    if (!lockUnsupported)
        log(LogLevel::Warning, "Cannot lock the data directory (" + status.what +
                                   "); a second game on it would not be noticed");
    lockUnsupported = true;
    return true;
}

// A run killed mid-write leaves its temporary file; with the lock held, none is in use.
void SaveStore::RemoveStaleTemps() {
    const std::string prefix = file.filename().string() + std::string(kTempInfix);
    for (const std::string& name : fs->List(directory))
        if (name.starts_with(prefix)) fs->Remove(directory / name);
}

// Returns an empty record whenever nothing can be loaded. The cases differ in what happens to the
// file: a missing one is left to the first save, a malformed or oversized one is moved aside, and
// one that cannot be read stays put with saving disabled.
SaveData SaveStore::Load() {
    if (!enabled) return {};
    if (!Lock(false)) return {};
    std::vector<uint8_t> bytes;
    const FsStatus read = fs->Read(file, bytes, kMaxFileBytes);
    // A first run: the first save creates the file (and reports a directory in the way).
    if (read.error == ENOENT || read.error == ENOTDIR) return {};
    if (read.error == EFBIG) { // the writer never writes so much: not a save of ours
        MoveAside(read.what);
        return {};
    }
    if (!read.Ok()) {
        // Not the file's fault (permissions, the disk, a directory in its place): keep it as
        // it is and leave it for a run that can read it.
        Disable("Save file " + file.string() + " cannot be read (" + read.what +
                "); it is left untouched, and progress of this run will not be saved");
        return {};
    }
    ParseResult parsed = Parse(bytes);
    if (parsed) return std::move(*parsed.record);
    MoveAside(parsed.error.Describe());
    return {};
}

fs::path SaveStore::MoveAside(const std::string& reason) {
    const std::string base = file.string() + ".bad-" + UtcStamp();
    // Starts as EEXIST so that the loop runs at least once. The names tried are base, base-2,
    // base-3 and so on up to base-1000, and an error other than EEXIST ends the search.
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
    // Saving has to stop here, or the next save would replace the file that could not be moved.
    Disable("Save file " + file.string() + " cannot be read (" + reason +
            ") and could not be moved to " + aside.string() + " (" + moved.what +
            "); it is left untouched, and progress of this run will not be saved");
    return {};
}

bool SaveStore::SaveFailed(const std::string& why) {
    // Each failure is counted but only the first in a row is logged: three failures and then a
    // success give one error and one "after 3 failed attempt(s)". Returns false so that callers
    // can pass it straight on.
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
    FsStatus status;
    fs::path temp;
    for (int attempt = 0; attempt < 4; ++attempt) { // a taken name is never written through
        // Placed beside the target because rename replaces a file in one step only within a single
        // file system.
        temp = file.string() + std::string(kTempInfix) + RandomSuffix();
        status = fs->WriteNew(temp, bytes);
        if (status.error == ENOENT) { // the data directory went missing: create it
            if (FsStatus made = fs->CreateDirectories(directory); !made.Ok()) return made;
            status = fs->WriteNew(temp, bytes);
        }
        if (status.error != EEXIST) break;
    }
    // The name belongs to a file this call did not create, so it must not be removed as our own
    // leftover.
    if (status.error == EEXIST) return status;
    if (status.Ok()) status = fs->Rename(temp, file);
    // Clears away a partly written file, or a complete one whose rename failed.
    if (!status.Ok()) fs->Remove(temp);
    return status;
}

bool SaveStore::ReportBackground() {
    ReportSyncError();
    std::string error;
    bool fresh;
    {
        std::lock_guard guard(state);
        // True once for each finished write, so several calls after one failure count it once. The
        // values are copied under the mutex and logged after it is released, so logging does not
        // hold up the thread.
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
    if (disabled) return false;
    const bool previousOk = ReportBackground();
    if (!held) {
        if (!warnedNull)
            log(LogLevel::Warning, "Save skipped: no progress record is loaded, and writing an "
                                   "empty one would erase the saved progress");
        warnedNull = true;
        return false;
    }
    warnedNull = false;
    // Done before Lock(true), so a record that is refused does not cause the data directory to be
    // created.
    if (std::string why = SerializeChecked(*held, buffer); !why.empty()) return SaveFailed(why);
    if (!Lock(true)) return false;

    if (!options.backgroundSync) {
        if (const FsStatus s = Replace(buffer); !s.Ok()) return SaveFailed(s.what);
        SaveWorked();
        std::lock_guard guard(state);
        // This mode starts no thread, so the mark waits for Flush to do the sync.
        dirty = true;
        return true;
    }
    bool idle;
    {
        std::lock_guard guard(state);
        // If the thread has not yet taken the previous record, this one replaces it and the older
        // bytes are simply overwritten by the next save.
        pending.swap(buffer); // the thread's spent buffer comes back for reuse
        hasPending = true;
        idle = !polling;
    }
    if (!syncer.joinable()) syncer = std::thread([this] { SyncLoop(); });
    // Waking the thread is a system call that costs more than the save; in a run of saves the
    // thread looks for the next one by itself.
    if (idle) wake.notify_one();
    // The result of this record is not known yet, so the answer is about the last finished write;
    // a failure of this one shows up in a later Save or Flush.
    return previousOk;
}

FsStatus SaveStore::SyncNow() {
    // Both are needed: the first makes the contents durable, the second the rename that gave them
    // their name. Call it with syncing held and state released, since it can take long.
    FsStatus s = fs->SyncFile(file);
    if (s.Ok()) s = fs->SyncDirectory(directory);
    return s;
}

void SaveStore::WaitForWrites() {
    std::unique_lock guard(state);
    // writing covers the time when the thread has taken the record, and so cleared hasPending, but
    // is still in Replace.
    written.wait(guard, [&] { return !hasPending && !writing; });
}

bool SaveStore::Flush() {
    if (!enabled) return true;
    if (disabled) return false;
    WaitForWrites();
    {
        // The last write failed and nothing newer came: one more try before a pause or quit.
        std::lock_guard guard(state);
        if (!unwritten.empty() && syncer.joinable()) {
            // Passes the kept record back to the thread. What comes back in exchange is a spent
            // buffer, cleared so that it is not taken for a failed record.
            pending.swap(unwritten);
            unwritten.clear();
            hasPending = true;
        }
    }
    wake.notify_one();
    WaitForWrites();
    bool ok = true;
    {
        // Also waits for a pass the thread has under way. That pass has already cleared dirty, so
        // without the wait Flush could report success before the data is durable. If it fails,
        // dirty is set again and the sync is repeated here.
        std::lock_guard pass(syncing);
        bool due;
        {
            std::lock_guard guard(state);
            due = dirty;
            // Cleared before the sync, not after, so that a write finishing meanwhile can mark the
            // file again.
            dirty = false;
        }
        if (due) {
            const FsStatus s = SyncNow();
            std::lock_guard guard(state);
            ok = s.Ok();
            dirty = dirty || !ok; // a failed pass is retried by the next one
            syncError = ok ? std::string() : s.what;
        }
    }
    // ReportBackground stands first so that it runs, and logs, even when the sync failed.
    return ReportBackground() && ok;
}

void SaveStore::ReportSyncError() {
    std::string error;
    {
        std::lock_guard guard(state);
        error = syncError;
    }
    if (error.empty()) {
        syncFailing = false;
        return;
    }
    // Logged once per run of failures; a later pass that succeeds empties syncError and rearms the
    // message.
    if (!syncFailing)
        log(LogLevel::Error, "Could not make the save durable: " + error + ". Retrying.");
    syncFailing = true;
}

// Writes each handed-over record at once (coalescing those that arrive meanwhile), and syncs at
// most every syncInterval. On stop, a pending record is still written.
void SaveStore::SyncLoop() {
    // Held throughout except around disk work, so Save can hand over a new record while an older
    // one is being written.
    std::unique_lock guard(state);
    std::chrono::steady_clock::time_point lastWrite{};
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto syncDue = lastSync + options.syncInterval;
        const auto woken = [&] { return stop || hasPending; };
        // For kPollingWindow after a write the thread wakes every kPollInterval unasked, which is
        // why Save may skip the notify while this is set.
        polling = now < lastWrite + kPollingWindow;
        auto until = polling ? now + kPollInterval : syncDue;
        // An owed sync shortens the wait: with an interval of 5 s and the last pass 2 s ago, the
        // thread sleeps at most 3 s. With nothing owed and no polling it sleeps until woken.
        if (dirty && syncDue < until) until = syncDue;
        if (polling || dirty)
            wake.wait_until(guard, until, woken);
        else
            wake.wait(guard, woken);
        if (hasPending) {
            lastWrite = std::chrono::steady_clock::now();
            std::vector<uint8_t> bytes;
            bytes.swap(pending);
            // Changed together with writing under one hold of the mutex, so WaitForWrites never
            // sees both unset before the write is over.
            hasPending = false;
            writing = true;
            guard.unlock();
            const FsStatus s = Replace(bytes);
            guard.lock();
            writing = false;
            writeError = s.Ok() ? std::string() : s.what;
            writeReported = false;
            dirty = dirty || s.Ok();
            // A failed record is kept for Flush to retry, but only if no newer one is waiting, as
            // the newer one supersedes it.
            if (s.Ok())
                unwritten.clear();
            else if (!hasPending)
                unwritten.swap(bytes);
            if (!hasPending) pending.swap(bytes); // keep the allocation for the next save
            written.notify_all();
            // Goes round again before looking at stop or the sync, so a record handed over during
            // the write is written first.
            continue;
        }
        if (stop) return;
        if (!dirty || std::chrono::steady_clock::now() < syncDue) continue;
        guard.unlock();
        {
            // Taken only after state is released, in the same order as in Flush; the reverse order
            // could deadlock the two.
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
        guard.lock();
        // Moves on after a failed pass as well, so the retry comes a full interval later and not
        // in a tight loop.
        lastSync = std::chrono::steady_clock::now();
    }
}

} // namespace Corvanth::save
