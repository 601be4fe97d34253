/*
 * Runs SaveStore on a real temporary directory and checks what lands on disk, what each call
 * returns and what is logged. FaultyFs stands between the store and the real file system: a test
 * puts an errno in one of its fields, and the matching call fails until the field is zero again.
 * With the Manual() options a save is on disk when Save returns, and syncing waits for Flush or
 * the destructor. With a background thread, Flush or the end of the store is the point after which
 * the file can be checked.
 */
#include "shell/save/SaveStore.h"
#include "shell/save/Nrbf.h"
#include "tests/save/SaveFixtures.h"
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace Corvanth {
namespace {

using platform::LogLevel;
using save::FsStatus;
using save::SaveStore;
using save::SaveStoreOptions;
using namespace savetest;
namespace fs = std::filesystem;

// The real file system with faults switched on by the test, and a count of syncs.
class FaultyFs final : public save::FileSystem {
  public:
    // Atomic, because the test sets these while the store's background thread may be reading them.
    std::atomic<int> failWrites{0};  // errno for WriteNew, after writing half the bytes
    std::atomic<int> failRenames{0}; // errno for Rename
    std::atomic<int> failSyncs{0};   // errno for SyncFile
    std::atomic<int> failReads{0};   // errno for Read
    // Counts calls, including those that then fail by injection.
    std::atomic<int> fileSyncs{0}, dirSyncs{0};
    // Guards written, which the background thread may append to.
    std::mutex namesLock;
    std::vector<fs::path> written; // every WriteNew

    FsStatus Read(const fs::path& f, std::vector<uint8_t>& out, std::size_t limit) override {
        // The field is read once into e, so the value tested and the value returned are the same
        // even if the test changes it meanwhile.
        if (int e = failReads) return {e, "read " + f.string() + ": injected"};
        return real->Read(f, out, limit);
    }
    FsStatus WriteNew(const fs::path& f, std::span<const uint8_t> bytes) override {
        {
            std::lock_guard lock(namesLock);
            written.push_back(f);
        }
        if (int e = failWrites) {
            // Leaves a real partial file behind, as a full disk would: of 7 bytes, 3 are written.
            // The store then has something to clean up.
            real->WriteNew(f, bytes.first(bytes.size() / 2)); // a torn temporary file
            return {e, "write " + f.string() + ": injected"};
        }
        return real->WriteNew(f, bytes);
    }
    FsStatus Rename(const fs::path& from, const fs::path& to) override {
        // Fails before anything moves, so the temporary file is complete and the old save is still
        // in place.
        if (int e = failRenames) return {e, "rename: injected"};
        return real->Rename(from, to);
    }
    FsStatus RenameNoReplace(const fs::path& from, const fs::path& to) override {
        // No fault can be set here.
        return real->RenameNoReplace(from, to);
    }
    void Remove(const fs::path& f) override { real->Remove(f); }
    std::vector<std::string> List(const fs::path& d) override { return real->List(d); }
    FsStatus LockDirectory(const fs::path& d, std::unique_ptr<save::DirectoryLock>& l) override {
        return real->LockDirectory(d, l);
    }
    FsStatus CreateDirectories(const fs::path& d) override { return real->CreateDirectories(d); }
    FsStatus SyncFile(const fs::path& f) override {
        ++fileSyncs;
        if (int e = failSyncs) return {e, "fsync: injected"};
        return real->SyncFile(f);
    }
    FsStatus SyncDirectory(const fs::path& d) override {
        ++dirSyncs;
        return real->SyncDirectory(d);
    }

  private:
    std::shared_ptr<save::FileSystem> real = save::RealFileSystem();
};

class SaveStoreTest : public ::testing::Test {
  protected:
    struct Line {
        LogLevel level;
        std::string text;
    };

    SaveStore::Logger Logger() {
        // Captures the fixture, so a store must not outlive it. lines has no lock and relies on
        // the store logging on the thread that calls it.
        return [this](LogLevel level, std::string text) { lines.push_back({level, text}); };
    }
    int Count(LogLevel level) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const Line& l) { return l.level == level; }));
    }
    // Options without a background thread, so results can be checked straight after each call.
    SaveStoreOptions Manual() {
        SaveStoreOptions o;
        o.backgroundSync = false;
        o.fileSystem = faulty;
        return o;
    }
    std::vector<fs::path> Files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
            out.push_back(e.path());
        // Directory iteration has no fixed order; sorting lets the tests compare whole lists.
        // Subdirectories are listed too.
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir;
    // Initialised from dir, so it has to be declared after it.
    fs::path file = dir.Path() / "save.data";
    std::vector<Line> lines;
    std::shared_ptr<FaultyFs> faulty = std::make_shared<FaultyFs>();
    SaveData late = *save::Parse(Sample("late-game.game.nrbf")).record;
};

TEST_F(SaveStoreTest, SavesAndLoadsIntoAMissingDirectory) {
    const fs::path nested = dir.Path() / "a" / "b" / "save.data";
    {
        SaveStore store(nested, true, Logger(), Manual());
        // A missing file is an ordinary first start: the default record and nothing in the log.
        EXPECT_EQ(store.Load(), SaveData{});
        EXPECT_FALSE(fs::exists(nested.parent_path())) << "loading must not create anything";
        EXPECT_TRUE(store.Save(&late));
    }
    // The first store is gone by now; while it lived, its lock would have kept this one out.
    SaveStore again(nested, true, Logger(), Manual());
    EXPECT_EQ(again.Load(), late);
    // Stricter than loading an equal record: the writer has to reproduce the sample byte for byte.
    EXPECT_EQ(ReadBytes(nested), Sample("late-game.game.nrbf"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(SaveStoreTest, DisabledNeverTouchesTheDisk) {
    // Bytes that Load would move aside if it read them, so finding them in place shows that it did
    // not.
    const std::vector<uint8_t> garbage = {1, 2, 3};
    WriteBytes(file, garbage);
    {
        SaveStore store(file, false, Logger(), Manual());
        EXPECT_EQ(store.Load(), SaveData{});
        // A store switched off by its caller reports success, unlike one that disabled itself
        // after a failed read, which returns false.
        EXPECT_TRUE(store.Save(&late));
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(Files(), std::vector<fs::path>{file});
    EXPECT_EQ(ReadBytes(file), garbage);
    EXPECT_EQ(faulty->fileSyncs, 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SaveStoreTest, SavingNothingKeepsTheFileAndWarns) {
    SaveStore store(file, true, Logger(), Manual());
    EXPECT_FALSE(store.Save(nullptr));
    EXPECT_FALSE(fs::exists(file));
    // A good save ends the first run of empty saves. The next two form a second run, which makes
    // two warnings for three empty saves.
    ASSERT_TRUE(store.Save(&late));
    EXPECT_FALSE(store.Save(nullptr));
    EXPECT_FALSE(store.Save(nullptr));
    EXPECT_EQ(ReadBytes(file), Sample("late-game.game.nrbf"));
    EXPECT_EQ(Count(LogLevel::Warning), 2) << "one warning per run of empty saves";
}

TEST_F(SaveStoreTest, MovesAnUnreadableFileAsideKeepingItsBytes) {
    std::vector<uint8_t> otherClass = Sample("fresh-game.game.nrbf");
    // One changed letter leaves the stream's lengths intact, so the class name is what gets it
    // refused.
    otherClass[0x71] = 'b'; // Corvanth.SaveDatb
    const std::vector<std::vector<uint8_t>> bad = {{0x00, 0x01, 0x02}, otherClass};
    for (std::size_t i = 0; i < bad.size(); ++i) {
        WriteBytes(file, bad[i]);
        // A new store for each file, since moving aside happens in Load. The previous one has
        // released its lock at the end of its round.
        SaveStore store(file, true, Logger(), Manual());
        EXPECT_EQ(store.Load(), SaveData{});
        EXPECT_FALSE(fs::exists(file));
        // The log is kept across rounds, so the count grows by one each time; lines[1] below
        // relies on it.
        ASSERT_EQ(Count(LogLevel::Error), static_cast<int>(i + 1));
    }
    // Both moved-aside files survive (same second, so the second gets a suffix), each whole.
    const std::vector<fs::path> files = Files();
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::vector<uint8_t>> kept;
    for (const fs::path& f : files) {
        EXPECT_EQ(f.filename().string().rfind("save.data.bad-", 0), 0u) << f;
        kept.push_back(ReadBytes(f));
        // Each error has to name both paths. The space after the original path matters: without it
        // the moved-aside path, which begins with the same text, would match as well.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const Line& l) {
                                    return l.text.find(f.string()) != std::string::npos &&
                                           l.text.find(file.string() + " ") != std::string::npos;
                                }))
            << "no error names " << f;
    }
    // The files are sorted by name, not by round, so the contents are compared without assuming
    // which is which.
    EXPECT_NE(kept[0], kept[1]);
    for (const auto& bytes : bad)
        EXPECT_NE(std::find(kept.begin(), kept.end(), bytes), kept.end()) << "a file was lost";
    EXPECT_NE(lines[1].text.find("expected class Corvanth.SaveData"), std::string::npos)
        << lines[1].text;
}

// A save that exists but cannot be opened or read is the player's progress all the same: it
// stays where it is, and nothing is written over it in this run.
TEST_F(SaveStoreTest, AFileThatCannotBeReadIsLeftAloneAndThisRunSavesNothing) {
    struct Case {
        const char* name;
        int injected; // 0: a directory named save.data, on the real file system
        const char* cause;
    };
    for (const Case& c : {Case{"directory", 0, "Is a directory"},
                          Case{"permission", EACCES, "injected"}, Case{"disk", EIO, "injected"}}) {
        SCOPED_TRACE(c.name);
        lines.clear();
        // The previous case may have left a directory or a file under this name.
        fs::remove_all(file);
        if (c.injected)
            WriteBytes(file, Sample("late-game.game.nrbf"));
        else
            fs::create_directories(file / "inside");
        // Zero for the directory case, where the real file system gives the error itself.
        faulty->failReads = c.injected;
        {
            // The store is destroyed before the log and the files are checked, so anything its
            // destructor wrote or logged would show.
            SaveStore store(file, true, Logger(), Manual());
            EXPECT_EQ(store.Load(), SaveData{});
            ASSERT_TRUE(store.Disabled());
            EXPECT_NE(store.Disabled()->find("will not be saved"), std::string::npos);
            EXPECT_FALSE(store.Save(&late));
            EXPECT_FALSE(store.Save(&late));
            EXPECT_FALSE(store.Flush());
        }
        faulty->failReads = 0;
        ASSERT_EQ(lines.size(), 1u) << "one error, and nothing when saves are then skipped";
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.cause), std::string::npos) << lines[0].text;
        // What is left must be what was put there: the full sample, or the directory with its
        // content.
        if (c.injected) {
            EXPECT_EQ(ReadBytes(file), Sample("late-game.game.nrbf"));
        } else {
            EXPECT_TRUE(fs::is_directory(file / "inside"));
        }
        const std::vector<fs::path> left = Files();
        EXPECT_EQ(std::count_if(left.begin(), left.end(),
                                [](const fs::path& f) {
                                    return f.filename().string().find(".bad-") != std::string::npos;
                                }),
                  0)
            << "nothing moved aside";
    }
}

TEST_F(SaveStoreTest, OneGamePerDataDirectory) {
    const fs::path nested = dir.Path() / "new" / "save.data";
    // The lock is taken at different moments: by Load when the directory exists, otherwise by the
    // first save, as there is nothing to lock before that.
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "existing directory" : "created by the first save");
        const fs::path f = exists ? file : nested;
        lines.clear();
        auto first = std::make_unique<SaveStore>(f, true, Logger(), Manual());
        EXPECT_EQ(first->Load(), SaveData{});
        if (!exists) {
            ASSERT_TRUE(first->Save(&late)); // creates and locks the directory
        }
        SaveData fresh = *save::Parse(Sample("fresh-game.game.nrbf")).record;
        {
            // Both stores live in one process, so the lock has to tell stores apart and not just
            // processes.
            SaveStore second(f, true, Logger(), Manual());
            // In the second round a good save is already on disk, and the refused store still
            // returns the default record.
            EXPECT_EQ(second.Load(), SaveData{});
            EXPECT_TRUE(second.HeldByAnotherGame());
            EXPECT_FALSE(second.Save(&fresh));
            // One error covers both the refused load and the refused save.
            EXPECT_EQ(Count(LogLevel::Error), 1);
        }
        EXPECT_FALSE(first->HeldByAnotherGame());
        // The second store's attempt and its destruction must not have cost the first one its
        // lock.
        ASSERT_TRUE(first->Save(&late));
        EXPECT_EQ(ReadBytes(f), Sample("late-game.game.nrbf"));
        first.reset(); // the lock goes with the game
        SaveStore third(f, true, Logger(), Manual());
        EXPECT_EQ(third.Load(), late);
        EXPECT_FALSE(third.HeldByAnotherGame());
        EXPECT_TRUE(third.Save(&fresh));
    }
}

TEST_F(SaveStoreTest, StaleTemporaryFilesGoOnceTheLockIsHeld) {
    // Both names start with the save's own name and .tmp-, whatever follows. The kept names each
    // miss part of that: one belongs to another file, one lacks the dash.
    const fs::path stale[] = {dir.Path() / "save.data.tmp-4711",
                              dir.Path() / "save.data.tmp-0123456789abcdef"};
    std::vector<fs::path> kept = {dir.Path() / "other.tmp-1", dir.Path() / "save.data.tmpx", file};
    std::sort(kept.begin(), kept.end());
    for (const fs::path& p : kept)
        WriteBytes(p, Sample("late-game.game.nrbf"));
    // Built first but loaded second. The lock is taken in Load and not in the constructor, so
    // locked gets it.
    auto holder = std::make_unique<SaveStore>(file, true, Logger(), Manual());
    {
        SaveStore locked(file, true, Logger(), Manual());
        ASSERT_EQ(locked.Load(), late);
        // Written after locked has loaded, because that load would have removed them.
        for (const fs::path& p : stale)
            WriteBytes(p, {1, 2}); // in use by the game that holds the directory
        EXPECT_TRUE(holder->Load() == SaveData{} && holder->HeldByAnotherGame());
        EXPECT_TRUE(fs::exists(stale[0]) && fs::exists(stale[1])) << "not while held elsewhere";
    }
    holder.reset();
    // With the directory free again, this Load takes the lock and clears the stale files, leaving
    // the rest alone.
    SaveStore next(file, true, Logger(), Manual());
    EXPECT_EQ(next.Load(), late);
    EXPECT_EQ(Files(), kept);
}

TEST_F(SaveStoreTest, TemporaryFilesHaveUnpredictableNamesAndNeverFollowLinks) {
    {
        SaveStore store(file, true, Logger(), Manual());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(store.Save(&late));
    }
    // One temporary file for each save, and a new name each time.
    ASSERT_EQ(faulty->written.size(), 3u);
    const std::string prefix = file.string() + ".tmp-";
    for (std::size_t i = 0; i < faulty->written.size(); ++i) {
        const std::string name = faulty->written[i].string();
        // rfind with position 0 tests for a prefix.
        ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
        const std::string suffix = name.substr(prefix.size());
        // Sixteen hexadecimal digits, and below, not the process id, which could be guessed and
        // would repeat within a run.
        EXPECT_EQ(suffix.size(), 16u) << name;
        EXPECT_EQ(suffix.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        EXPECT_NE(suffix, std::to_string(::getpid()));
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(faulty->written[j], faulty->written[i]);
    }
    // A link planted at a temporary name is refused, and its target stays as it was.
    const fs::path target = dir.Path() / "target";
    WriteBytes(target, {9});
    fs::create_symlink(target, dir.Path() / "save.data.tmp-planted");
    const std::vector<uint8_t> bytes = {1, 2, 3};
    // Calls the real file system directly. Exclusive creation fails if the name exists at all,
    // even as a link, so the write never reaches the target.
    EXPECT_EQ(save::RealFileSystem()->WriteNew(dir.Path() / "save.data.tmp-planted", bytes).error,
              EEXIST);
    EXPECT_EQ(ReadBytes(target), std::vector<uint8_t>{9});
    // The link is made while its target exists and dangles once that is removed. An ordinary
    // create would follow it and make the target.
    fs::create_symlink(target, dir.Path() / "dangling-target-link");
    fs::remove(target);
    EXPECT_NE(save::RealFileSystem()->WriteNew(dir.Path() / "dangling-target-link", bytes).error,
              0);
    EXPECT_FALSE(fs::exists(target)) << "a dangling link must not create its target";
}

TEST_F(SaveStoreTest, ARecordTheReaderWouldRefuseIsNotWritten) {
    SaveStore store(file, true, Logger(), Manual());
    ASSERT_TRUE(store.Save(&late));
    SaveData huge;
    huge.stage.emplace();
    // Long keys: within the entry limit, beyond the byte limit.
    const std::string base(save::kMaxFileBytes / save::kMaxMapEntries, 'k');
    // Every key adds at least one digit to the base, which makes up for the rounded-down division.
    // With limits of 10 bytes and 4 entries the base is 2 long, the keys 3, and the total 12.
    for (std::size_t i = 0; i < save::kMaxMapEntries; ++i)
        huge.stage->AppendNew(base + std::to_string(i), 1);
    EXPECT_FALSE(store.Save(&huge));
    EXPECT_FALSE(store.Save(&huge));
    // The second refusal is silent, as it belongs to the same run of failures.
    EXPECT_EQ(Count(LogLevel::Error), 1);
    EXPECT_NE(lines[0].text.find("bytes; at most"), std::string::npos) << lines[0].text;
    EXPECT_EQ(ReadBytes(file), Sample("late-game.game.nrbf"));
    // A refused record does not disable the store; the next good one is written.
    EXPECT_TRUE(store.Save(&late));
}

TEST_F(SaveStoreTest, AFailedWriteKeepsTheOldFileAndTheNextSaveRetries) {
    SaveStore store(file, true, Logger(), Manual());
    SaveData fresh = *save::Parse(Sample("fresh-game.game.nrbf")).record;
    ASSERT_TRUE(store.Save(&fresh));
    // The two faults leave different remains: a half-written temporary file, or a complete one
    // that was never moved into place.
    for (auto* fault : {&faulty->failWrites, &faulty->failRenames}) {
        lines.clear();
        *fault = ENOSPC;
        EXPECT_FALSE(store.Save(&late));
        // Repeats the save to show that the store tries again, fails again and logs nothing more.
        EXPECT_FALSE(store.Save(&late));
        EXPECT_EQ(Count(LogLevel::Error), 1) << "one error per run of failures";
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos);
        EXPECT_EQ(ReadBytes(file), Sample("fresh-game.game.nrbf"));
        EXPECT_EQ(Files(), std::vector<fs::path>{file}) << "the temporary file is left behind";
        *fault = 0;
        EXPECT_TRUE(store.Save(&late));
        EXPECT_EQ(ReadBytes(file), Sample("late-game.game.nrbf"));
        EXPECT_EQ(Count(LogLevel::Info), 1) << "recovery is reported";
        // Puts the fresh sample back as the old file for the second round; the log is cleared at
        // its start.
        ASSERT_TRUE(store.Save(&fresh));
    }
}

TEST_F(SaveStoreTest, ADataDirectoryThatIsAFileFailsCleanly) {
    const fs::path blocker = dir.Path() / "data";
    WriteBytes(blocker, {7});
    SaveStoreOptions options; // the real file system throughout
    options.backgroundSync = false;
    // The parent of the save is a regular file, so the directory can be neither opened nor
    // created.
    SaveStore store(blocker / "save.data", true, Logger(), options);
    // Treated as a missing save and not as an unreadable one: no error is logged and saving stays
    // enabled, which the last save here depends on.
    EXPECT_EQ(store.Load(), SaveData{});
    EXPECT_FALSE(store.Save(&late));
    EXPECT_FALSE(store.Save(&late));
    EXPECT_EQ(Count(LogLevel::Error), 1) << "one for the run of failed saves";
    EXPECT_EQ(ReadBytes(blocker), std::vector<uint8_t>{7});
    // Once the path is free, the same store creates the directory and saves, without a new start.
    fs::remove(blocker);
    EXPECT_TRUE(store.Save(&late));
    EXPECT_EQ(ReadBytes(blocker / "save.data"), Sample("late-game.game.nrbf"));
}

TEST_F(SaveStoreTest, FlushSyncsOnlyWhatIsNew) {
    {
        SaveStore store(file, true, Logger(), Manual());
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(store.Save(&late));
        EXPECT_EQ(faulty->fileSyncs, 0) << "saves must not sync on the game thread";
        // Fifty saves need a single sync of the file and one of its directory, since only the
        // newest file counts.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(faulty->fileSyncs, 1);
        EXPECT_EQ(faulty->dirSyncs, 1);
        // Nothing was saved since the last sync, so this succeeds without syncing again.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(faulty->fileSyncs, 1);
        // Makes a sync due again, which is left for the destructor.
        ASSERT_TRUE(store.Save(&late));
    }
    EXPECT_EQ(faulty->fileSyncs, 2) << "the destructor flushes";
}

TEST_F(SaveStoreTest, BackgroundSyncIsRateLimited) {
    SaveStoreOptions options = Manual();
    options.backgroundSync = true;
    // Saving goes on for 500 ms, so an interval of 200 ms allows about three syncs. The upper
    // bound of 5 leaves room for slow machines.
    options.syncInterval = std::chrono::milliseconds(200);
    SaveStore store(file, true, Logger(), options);
    const auto start = std::chrono::steady_clock::now();
    int saves = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
        ASSERT_TRUE(store.Save(&late));
        ++saves;
    }
    // Wait for the pass covering the last save, without depending on its timing.
    for (int i = 0; i < 400 && faulty->fileSyncs == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read once, so both bounds judge the same number while the thread may still be running.
    const int syncs = faulty->fileSyncs;
    EXPECT_GE(syncs, 1);
    EXPECT_LE(syncs, 5) << saves << " saves";
    // Saves must not wait for the interval: at one every 200 ms there would be about three.
    EXPECT_GT(saves, 50);
}

TEST_F(SaveStoreTest, SyncFailuresAreReportedOnTheCallersThread) {
    SaveStore store(file, true, Logger(), Manual());
    faulty->failSyncs = EIO;
    // The file is written and in place, so Save succeeds; the sync fault shows only in Flush.
    ASSERT_TRUE(store.Save(&late));
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush()) << "a failed sync stays due";
    EXPECT_EQ(Count(LogLevel::Error), 1);
    faulty->failSyncs = 0;
    // The sync is still due from the failed attempts, so it goes through without another save.
    EXPECT_TRUE(store.Flush());
}

// A failed last write is tried once more at a pause or quit, so progress since the last save
// is not left only in memory.
TEST_F(SaveStoreTest, FlushRetriesAFailedBackgroundWrite) {
    // backgroundSync keeps its default here, so the writer thread does the writing.
    SaveStoreOptions options;
    options.fileSystem = faulty;
    SaveStore store(file, true, Logger(), options);
    faulty->failRenames = ENOSPC;
    // True means accepted: the write happens later on the thread, and its failure cannot be known
    // yet.
    EXPECT_TRUE(store.Save(&late));
    // Waits for the write, which fails, and the retry fails too while the fault is set.
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(fs::exists(file));
    faulty->failRenames = 0;
    EXPECT_TRUE(store.Flush()) << "no newer save came, so Flush writes the failed one";
    EXPECT_EQ(ReadBytes(file), Sample("late-game.game.nrbf"));
    // The failed write and the failed retry make one run with one error, and the recovery adds one
    // info line.
    EXPECT_EQ(Count(LogLevel::Error), 1);
    EXPECT_EQ(Count(LogLevel::Info), 1);
}

// The game's configuration: the writer thread replaces the file.
TEST_F(SaveStoreTest, BackgroundWritesReachTheFileAndReportOnTheCallersThread) {
    SaveStoreOptions options;
    options.fileSystem = faulty;
    // Declared outside the store's scope, because the destructor may still log through the
    // reference.
    std::vector<std::thread::id> loggedOn;
    SaveStore::Logger log = [&](LogLevel level, std::string text) {
        loggedOn.push_back(std::this_thread::get_id());
        lines.push_back({level, text});
    };
    const SaveData fresh = *save::Parse(Sample("fresh-game.game.nrbf")).record;
    {
        SaveStore store(file, true, log, options);
        ASSERT_TRUE(store.Save(&late));
        ASSERT_TRUE(store.Flush()); // waits for the pending write
        EXPECT_EQ(ReadBytes(file), Sample("late-game.game.nrbf"));

        faulty->failRenames = ENOSPC;
        EXPECT_TRUE(store.Save(&fresh)); // accepted; the failure shows at the next call
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(Count(LogLevel::Error), 1);
        EXPECT_EQ(ReadBytes(file), Sample("late-game.game.nrbf")) << "the old file is kept";
        // Reports the earlier failure although the fault is still set for this record too; Flush
        // then writes it once the fault is gone.
        EXPECT_FALSE(store.Save(&fresh)) << "the last write failed";
        faulty->failRenames = 0;
        ASSERT_TRUE(store.Flush()); // the retry wrote it
        EXPECT_EQ(Count(LogLevel::Info), 1) << "recovery is reported";
        EXPECT_EQ(ReadBytes(file), Sample("fresh-game.game.nrbf"));
        ASSERT_TRUE(store.Save(&late)); // pending when the store goes
    }
    EXPECT_EQ(ReadBytes(file), Sample("late-game.game.nrbf")) << "written before the thread stops";
    // The failures happen on the writer thread, but their messages are held until the test's
    // thread calls in. The counts above show that there was something logged to check.
    for (const auto id : loggedOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

} // namespace
} // namespace Corvanth
