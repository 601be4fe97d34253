// The save path on the late-game record: serialise, parse, and a full save (serialise plus the
// atomic replace) into a temporary directory. Compare with bench/compare-save.sh.
#include "shell/save/Nrbf.h"
#include "shell/save/SaveStore.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

using namespace Corvanth;

std::vector<uint8_t> LateGameBytes() {
    const char* env = std::getenv("BONEPIT_FIXTURES_DIR");
    const std::filesystem::path dir = env ? env : BONEPIT_FIXTURES_DIR;
    std::ifstream in(dir / "save" / "late-game.game.nrbf", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty()) std::abort();
    return bytes;
}

const SaveData& LateGame() {
    static const SaveData record = [] {
        save::ParseResult r = save::Parse(LateGameBytes());
        if (!r) std::abort();
        return *r.record;
    }();
    return record;
}

void BM_SaveSerialize(benchmark::State& state) {
    const SaveData& record = LateGame();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        save::SerializeTo(record, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_SaveSerialize);

void BM_SaveParse(benchmark::State& state) {
    const std::vector<uint8_t> bytes = LateGameBytes();
    for (auto _ : state) {
        save::ParseResult r = save::Parse(bytes);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveParse);

// A full save of the late-game record as the game makes it, serialise and atomic replace.
// Arg 0: the replace on the calling thread (write the temporary file, rename it over). On ext4
// the rename over an existing file starts writeback of the new data (the file system's guard
// against empty files after a power loss), which costs far more than the write.
// Arg 1: the game's configuration, where the calling thread serialises and hands the bytes to
// the store's writer thread, which replaces the file (coalescing saves that come meanwhile).
// The directory is the system temp dir (TMPDIR).
void BM_SaveFull(benchmark::State& state) {
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("bonepit-save-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    {
        save::SaveStoreOptions options;
        options.backgroundSync = state.range(0) == 1;
        save::SaveStore store(
            dir / "save.data", true, [](platform::LogLevel, std::string) {}, options);
        const SaveData& record = LateGame();
        for (auto _ : state)
            if (!store.Save(&record)) state.SkipWithError("save failed");
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveFull)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
