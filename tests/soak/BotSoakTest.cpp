#include "sim/Run.h"
#include "tests/shell/ShellFixture.h"
#include <gtest/gtest.h>

namespace {

// One game hour of the balancing bot from a fresh save: nothing crashes, no bone is made or
// lost, money moves only through the game manager, no worker stands stuck for a minute,
// memory stops growing after the first half hour, and the save loads back to the same progress.
TEST(BotSoak, OneGameHourKeepsEveryInvariant) {
    testing_support::TempDir data;
    sim::RunOptions options;
    options.seconds = 3600;
    options.seed = 1;
    options.dataDir = data.path;
    options.assetsDir = BONEPIT_TEST_ASSETS;
    const sim::RunResult run = sim::Play(options);
    const sim::AuditCounts& a = run.audit;
    ASSERT_GT(a.checks, 3000) << "checked about once a game second";
    EXPECT_GT(a.bonesSold + run.auditJson.value("bones_stands", 0L), 0) << "the bot played";
    EXPECT_EQ(a.bonesMismatches, 0)
        << "worst gap " << a.worstBonesGap << " in " << run.auditJson.dump();
    EXPECT_EQ(a.ledgerMismatches, 0);
    EXPECT_EQ(a.stuckWorkers, 0);
    EXPECT_LT(a.rssEndMb - a.rssSettledMb, 8.0)
        << "from " << a.rssSettledMb << " MB to " << a.rssEndMb << " MB";
    EXPECT_EQ(run.progressSaved, run.progressLoaded) << "the save loads back to the same progress";
}

} // namespace
