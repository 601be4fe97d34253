// The first island paying at full pace: 60 flying items in the air at once, each landing saving
// the record (serialised on the game thread, written by the store's thread). Headless.
#include "FirstIsland.h"
#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "player/PlayerScript.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include "shell/save/Nrbf.h"
#include "shell/save/SaveStore.h"
#include "transfers/PayMover.h"
#include "transfers/PayObject.h"
#include "transfers/PayPool.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <thread>

namespace {

using Corvanth::Corv;

// A fresh game of the first island, with Fish's receiver made endless.
struct FirstIsland : bench::IslandGame {
    FirstIsland() : IslandGame("pay", std::nullopt) {}
    // The receiver's count as the save file holds it, or -1.
    int SavedHave() {
        std::vector<uint8_t> bytes;
        Corvanth::save::RealFileSystem()->Read(dir / "save.data", bytes,
                                               Corvanth::save::kMaxFileBytes);
        const auto record = Corvanth::save::Parse(bytes).record;
        if (!record || !record->payHave) return -1;
        const auto* inner = record->payHave->Find(fish->id);
        if (!inner || !*inner) return -1;
        const int32_t* have = (*inner)->Find(PayType::Bones);
        return have ? *have : -1;
    }
    // Milliseconds until the file holds what the receiver has counted.
    double MillisecondsUntilOnDisk() {
        const auto start = std::chrono::steady_clock::now();
        while (SavedHave() != fish->payTypes[0].have) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
};

// One frame of the first island with 60 items in flight: about 80 landings a second, each one
// saving. Reported in µs per frame; "landings" is per frame.
void BM_PayFrameSixtyInFlight(benchmark::State& state) {
    FirstIsland game;
    game.KeepInFlight(60);
    for (int i = 0; i < 60; ++i) { // the pace settles
        game.Step();
        game.KeepInFlight(60);
    }
    const int before = game.fish->payTypes[0].have;
    for (auto _ : state) {
        game.Step();
        game.KeepInFlight(60);
    }
    const int landings = game.fish->payTypes[0].have - before;
    state.counters["landings"] = benchmark::Counter(double(landings) / double(state.iterations()));
    state.counters["inFlight"] = PayPool::instance->InFlight();
    state.counters["onDiskMs"] = game.MillisecondsUntilOnDisk();
}
BENCHMARK(BM_PayFrameSixtyInFlight)->Unit(benchmark::kMicrosecond);

// The game thread's part of one landing: count, save (serialise and hand over), release the
// reservation. "onDiskMs": how long after the last landing the file held it.
void BM_PayLandingGameThread(benchmark::State& state) {
    FirstIsland game;
    for (auto _ : state) {
        game.fish->SendValue(PayType::Bones, 1);
        game.fish->AddValue(PayType::Bones, 1);
    }
    state.counters["onDiskMs"] = game.MillisecondsUntilOnDisk();
    state.counters["flushed"] = Corv::Hide::Store()->Flush();
}
BENCHMARK(BM_PayLandingGameThread)->Unit(benchmark::kMicrosecond);

// The real file system, noting when each sync of the save file and its directory completes.
class TimedSyncs : public Corvanth::save::FileSystem {
  public:
    using Clock = std::chrono::steady_clock;
    std::shared_ptr<FileSystem> real = Corvanth::save::RealFileSystem();
    std::mutex lock;
    std::vector<Clock::time_point> syncs, renames;

    using Status = Corvanth::save::FsStatus;
    Status Read(const std::filesystem::path& f, std::vector<uint8_t>& out, size_t limit) override {
        return real->Read(f, out, limit);
    }
    Status WriteNew(const std::filesystem::path& f, std::span<const uint8_t> bytes) override {
        return real->WriteNew(f, bytes);
    }
    Status Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        Status s = real->Rename(a, b);
        std::lock_guard guard(lock);
        renames.push_back(Clock::now()); // the file now holds the latest record handed over
        return s;
    }
    Status RenameNoReplace(const std::filesystem::path& a,
                           const std::filesystem::path& b) override {
        return real->RenameNoReplace(a, b);
    }
    void Remove(const std::filesystem::path& f) override { real->Remove(f); }
    std::vector<std::string> List(const std::filesystem::path& d) override { return real->List(d); }
    Status CreateDirectories(const std::filesystem::path& d) override {
        return real->CreateDirectories(d);
    }
    Status SyncFile(const std::filesystem::path& f) override { return real->SyncFile(f); }
    Status SyncDirectory(const std::filesystem::path& d) override {
        Status s = real->SyncDirectory(d);
        std::lock_guard guard(lock);
        syncs.push_back(Clock::now()); // the file's sync came first: the save is durable now
        return s;
    }
    Status LockDirectory(const std::filesystem::path& d,
                         std::unique_ptr<Corvanth::save::DirectoryLock>& l) override {
        return real->LockDirectory(d, l);
    }
};

// Landings saving 80 times a second for 5 s with the game's store settings: the game thread's
// time per save ("usPerSave"), and the longest wait from a save until the file held it
// ("maxReplacedMs") and until a sync made it durable ("maxDurableMs").
void BM_PayLandingSavesBecomeDurable(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FirstIsland game; // the first island's record as the landings leave it
        const Corvanth::SaveData record = *Corv::SaveData;
        game.session.reset(); // its store lets the directory go
        auto fs = std::make_shared<TimedSyncs>();
        Corvanth::save::SaveStoreOptions options;
        options.fileSystem = fs;
        std::vector<TimedSyncs::Clock::time_point> saves;
        double gameThread = 0;
        {
            Corvanth::save::SaveStore store(
                game.dir / "save.data", true, [](platform::LogLevel, std::string) {}, options);
            store.Load();
            Corvanth::SaveData held = record;
            const auto start = TimedSyncs::Clock::now();
            for (int i = 0; i < 400; ++i) {
                // The game thread runs frames between landings; it does not sleep.
                while (TimedSyncs::Clock::now() < start + std::chrono::microseconds(12500 * i)) {
                }
                (*held.payHave)[game.fish->id]->Set(PayType::Bones, i);
                const auto before = TimedSyncs::Clock::now();
                store.Save(&held);
                saves.push_back(TimedSyncs::Clock::now());
                gameThread +=
                    std::chrono::duration<double, std::micro>(saves.back() - before).count();
            }
            std::this_thread::sleep_for(
                std::chrono::milliseconds(2500)); // no flush: the thread's own pace
        }
        // From each save to the first rename (file replaced) and sync (durable) after it.
        const auto worstWait = [&](const std::vector<TimedSyncs::Clock::time_point>& done) {
            double worst = 0;
            for (const auto& saved : saves) {
                const auto after = std::lower_bound(done.begin(), done.end(), saved);
                worst = std::max(
                    worst, after == done.end()
                               ? 1e9
                               : std::chrono::duration<double, std::milli>(*after - saved).count());
            }
            return worst;
        };
        std::lock_guard guard(fs->lock);
        state.counters["maxReplacedMs"] = worstWait(fs->renames);
        state.counters["maxDurableMs"] = worstWait(fs->syncs);
        state.counters["usPerSave"] = gameThread / double(saves.size());
        state.counters["syncs"] = double(fs->syncs.size());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PayLandingSavesBecomeDurable)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
