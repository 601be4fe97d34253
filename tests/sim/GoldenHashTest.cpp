#include "platform/core/StateHash.h"
#include "sim/Run.h"
#include "tests/shell/ShellFixture.h"
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// The stored hash: the first line of the file that is not a comment.
std::string Golden() {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "golden-state-hash.txt");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') return line;
    return {};
}

// Five game minutes of the bot from a fresh save with seed 1 end in one exact state, in every
// build: anything that changes what happens in them changes this hash.
TEST(GoldenHash, FiveMinutesOfTheBotEndInTheStoredState) {
    testing_support::TempDir data;
    sim::RunOptions options;
    options.seconds = 300;
    options.seed = 1;
    options.dataDir = data.path;
    options.assetsDir = BONEPIT_TEST_ASSETS;
    const sim::RunResult run = sim::Play(options);
    // The bot really played: the hash is not that of an idle game.
    const auto& m = run.pacing.milestones();
    ASSERT_TRUE(m[1].reached) << "the first stand is finished within five minutes";
    EXPECT_EQ(platform::HashText(run.finalHash), Golden())
        << "the game played differently; if that is meant, store the new hash with a note";
}

} // namespace
