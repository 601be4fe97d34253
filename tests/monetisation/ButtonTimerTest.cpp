/*
 * Checks when the boost buttons for speed, bike and the unlimited bag are offered, how long an
 * offer stays, and what a watched ad then switches on. Each test advances the clock until a
 * button's visibility or a boost flag on the game manager changes, and compares the times. Tapping
 * a button starts a rewarded ad, and the boost begins when that ad has been watched. The boosts
 * need the displayed level to reach three, so most tests call LevelThree first.
 */
#include "tests/monetisation/AdFixture.h"
#include <gtest/gtest.h>

using Effect = ButtonTimer::EffectType;
using testing_support::AdFixture;

namespace {

struct Boosts : AdFixture, ::testing::Test {
    explicit Boosts(platform::LocalAdNetwork::Mode mode = platform::LocalAdNetwork::Mode::Ready)
        : AdFixture(mode) {}
    ButtonTimer& speed() { return *gm->speedButton; }
    ButtonTimer& bike() { return *gm->bikeButton; }
    ButtonTimer& infinity() { return *gm->infinityButton; }
    // Steps until the button's visibility is `shown`; returns the clock then.
    double When(ButtonTimer& b, bool shown, double limit) {
        return RunUntilTime([&] { return b.Shown() == shown; }, limit);
    }
    // Taps the button and lets the rewarded ad run out as watched.
    void TapAndWatch(ButtonTimer& b) {
        // The tap also restarts the offer's countdown, and the boost starts about 2 s later, when
        // the ad has run out. The 3 s limit covers that.
        b.Click();
        RunUntilTime([&] { return b.Runs(); }, 3);
        // A failure here leaves this helper only; the calling test goes on with its own checks.
        ASSERT_TRUE(b.Runs());
    }
};

TEST_F(Boosts, TheGatesHideAButtonUnlessForced) {
    // The first three rows each fail one gate: a clock under 30 s, a displayed level under 3, or
    // canShow off. The fourth passes them all, and the last is shown by force despite its level
    // and canShow.
    struct Case {
        double clock;
        int displayedLevel;
        bool canShow, force, shown;
    } cases[] = {
        {29, 3, true, false, false}, {31, 2, true, false, false}, {31, 3, false, false, false},
        {31, 3, true, false, true},  {5, 1, false, true, true},
    };
    for (const Case& c : cases) {
        Play(c.clock - engine.time.time);
        // The stored level counts from zero, so displayed level 3 is stored as 2.
        player->playerLevel = c.displayedLevel - 1;
        ButtonTimer& b = bike(); // the player controller leaves the bike button alone
        b.canShow = c.canShow;
        b.ShowButton(true, c.force);
        EXPECT_EQ(b.Shown(), c.shown) << "clock " << c.clock << " level " << c.displayedLevel;
        // Hides the button by force, so the next row cannot pass on visibility left over from this
        // one.
        b.ShowButton(false, true);
    }
}

TEST_F(Boosts, SpeedIsOfferedAfter60sFor20sThenWaits60sMore) {
    LevelThree();
    const double offered = When(speed(), true, 100);
    EXPECT_NEAR(offered, 60, 0.06);
    const double hidden = When(speed(), false, 30);
    EXPECT_NEAR(hidden - offered, 20, 0.06);
    EXPECT_NEAR(When(speed(), true, 100) - hidden, 60, 0.06);
}

TEST_F(Boosts, TheUnlimitedBagIsOfferedFromTheStartButCountsDownOnlyInThePit) {
    LevelThree();
    // One second short of the 30 s gate, so the offer must appear at 30 s on the clock and not 30
    // s after entering the pit.
    Play(29);
    player->ActiveShovel(true);
    EXPECT_NEAR(When(infinity(), true, 5), 30, 0.06);
    Play(5);
    player->ActiveShovel(false); // out of the pit: hidden, and its countdown waits
    Play(30);
    EXPECT_FALSE(infinity().Shown());
    // The 5 s spent in the pit are kept through 30 s outside, which leaves 20 - 5 = 15 s of the
    // offer after the return.
    EXPECT_NEAR(infinity().showTimer, 5, 0.06);
    player->ActiveShovel(true);
    const double back = When(infinity(), true, 1);
    EXPECT_NEAR(When(infinity(), false, 30) - back, 15, 0.11);
}

TEST_F(Boosts, AGrantedSpeedBoostRuns60sCannotBeBoughtAgainAndTheNextOfferIs60sLater) {
    LevelThree();
    When(speed(), true, 100);
    TapAndWatch(speed());
    EXPECT_TRUE(gm->speedEffect);
    EXPECT_EQ(speed().fill->color, speed().activeFillColor);
    EXPECT_FALSE(speed().adIcon->activeSelf());
    const double started = engine.time.unscaledTime;
    Play(30);
    // The fill shows the share of the boost left, or half after 30 of its 60 s.
    EXPECT_NEAR(speed().fill->fillAmount, 0.5f, 0.01f);
    speed().Click(); // runs already: no second ad
    Frames(1);
    EXPECT_FALSE(network().Showing());
    const double ended = RunUntilTime([&] { return !gm->speedEffect; }, 40);
    EXPECT_NEAR(ended - started, 60, 0.06);
    EXPECT_FALSE(speed().Shown());
    // The offer is closed when the boost ends, so a full 60 s wait follows before the button
    // returns.
    EXPECT_FALSE(speed().canShow);
    EXPECT_TRUE(speed().adIcon->activeSelf());
    EXPECT_NEAR(When(speed(), true, 100) - ended, 60, 0.06);
}

TEST_F(Boosts, AfterTheUnlimitedBagTheOfferReopensAtOnceFor20s) {
    LevelThree();
    player->ActiveShovel(true);
    When(infinity(), true, 40);
    Play(5);
    // Taken before the tap, because the offer's countdown restarts at the tap and not when the ad
    // ends.
    const double tapped = engine.time.unscaledTime;
    TapAndWatch(infinity());
    // The tap restarted the offer's 20 s, and the game ran on under the ad.
    const double adSeconds = engine.time.unscaledTime - tapped;
    EXPECT_TRUE(gm->infinity);
    EXPECT_FALSE(player->IsFull());
    const double ended = RunUntilTime([&] { return !gm->infinity; }, 70);
    EXPECT_TRUE(infinity().Shown());
    EXPECT_TRUE(infinity().canShow);
    // The offer's countdown stands while the boost runs. If the ad took about 2 s, about 18 of the
    // 20 s are left when the boost ends.
    EXPECT_NEAR(When(infinity(), false, 30) - ended, 20 - adSeconds, 0.11);
}

TEST_F(Boosts, ABikeBoughtInThePitGivesTheBikeInThePitAndKeepsItsButtonUp) {
    LevelThree();
    When(bike(), true, 100);
    player->ActiveShovel(true);
    TapAndWatch(bike());
    EXPECT_TRUE(player->OnBike()) << "as the boost switches the bike on wherever the player is";
    EXPECT_TRUE(player->objBike->activeSelf());
    player->playerLevel = 0; // the gates no longer pass, yet the running bike stays on show
    // Longer than the 20 s an offer lasts, so neither the expired offer nor the failed level gate
    // may hide the button of a running boost.
    Play(25);
    EXPECT_TRUE(bike().Shown());
    RunUntilTime([&] { return !gm->bikeEffect; }, 40);
    EXPECT_FALSE(bike().Shown());
    EXPECT_FALSE(player->objBike->activeSelf());
}

struct BoostsOffline : Boosts {
    BoostsOffline() : Boosts(platform::LocalAdNetwork::Mode::Unavailable) {}
};

TEST_F(BoostsOffline, ATapWithNoAdToShowOnlyRestartsTheOfferCountdown) {
    LevelThree();
    When(speed(), true, 100);
    // Uses up half of the offer. A timer near 1 after the tap, rather than 11, shows that the
    // countdown was restarted.
    Play(10);
    speed().Click();
    Play(1);
    EXPECT_FALSE(gm->speedEffect);
    EXPECT_NEAR(speed().showTimer, 1, 0.06);
    EXPECT_TRUE(speed().Shown());
}

TEST_F(Boosts, AtTimeScaleZeroOffersAndBoostsStand) {
    LevelThree();
    When(speed(), true, 100);
    TapAndWatch(speed());
    engine.time.timeScale = 0;
    const float running = speed().durationTimer, waiting = bike().showTimer;
    // Twice the 60 s that a boost or the wait for an offer lasts, so a timer that ignored the time
    // scale would have run out.
    Play(120);
    EXPECT_TRUE(gm->speedEffect);
    EXPECT_EQ(speed().durationTimer, running);
    EXPECT_EQ(bike().showTimer, waiting);
}

} // namespace
