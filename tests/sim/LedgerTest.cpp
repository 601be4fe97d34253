#include "economy/GameManager.h"
#include "platform/core/Engine.h"
#include "shell/Corv.h"
#include "sim/Pacing.h"
#include "sim/Run.h"
#include "tests/shell/ShellFixture.h"
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The bot plays until the pacing sheet's first hire is due (tickets and a hire), with a fault
// slipped into the economy on the way: each kind of money change has its own account, so a wrong
// amount shows in its own kind even when another kind makes the total come out right.
TEST(Ledger, AWrongAmountShowsInItsOwnKind) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::set<std::string> flagged;
        bool unreported;
    };
    const Case cases[] = {
        {"none", [] {}, {}, false},
        {"a sale paid twice, covered by an upgrade never bought",
         [] {
             GameManager::instance->AddMoney(40, MoneyKind::Sale);
             GameManager::instance->AddMoney(-40, MoneyKind::Upgrade);
         },
         {"sale", "upgrade"},
         false},
        {"money written past the game manager",
         [] { Corvanth::Corv::SaveData->currency += 5; },
         {},
         true},
    };
    double firstHireDue = 0;
    const sim::Pacing sheet;
    for (const sim::Milestone& m : sheet.milestones())
        if (std::string(m.key) == "firstWorker") firstHireDue = m.target;
    ASSERT_GT(firstHireDue, 150) << "the fault comes after 150 s";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        sim::RunOptions options;
        options.seconds = firstHireDue;
        options.dataDir = data.path;
        options.assetsDir = BONEPIT_TEST_ASSETS;
        options.reload = false;
        bool done = false;
        options.afterFrame = [&](const platform::Engine& engine) {
            if (!done && GameManager::instance && engine.time.time > 150) {
                c.fault();
                done = true;
            }
        };
        const sim::RunResult run = sim::Play(options);
        ASSERT_TRUE(done);
        const auto& ledger = run.auditJson["ledger"];
        EXPECT_LT(ledger["hire"]["told"], 0) << "the bot hired a worker";
        EXPECT_GT(ledger["ticket"]["told"], 0) << "visitors paid for tickets";
        for (const auto& [kind, account] : ledger.items())
            EXPECT_EQ(account["mismatches"] > 0, c.flagged.count(kind) > 0)
                << kind << ": " << account.dump();
        EXPECT_EQ(run.audit.unreported > 0, c.unreported);
        EXPECT_EQ(run.audit.ledgerMismatches > 0, c.unreported || !c.flagged.empty());
    }
}

} // namespace
