/*
 * Steps a simulated ad network and the game clock together and checks when interstitials appear,
 * how rewarded requests end, which events are reported and how failed loads are spaced. A test
 * starts a request through AdScript's static functions, plays on so that the network's notes
 * arrive, then reads callback counters, the clock and the event list. The network mode goes in
 * through the fixture's constructor, so derived suites pick failing or ready loads there. Because
 * isFree is static, the test that sets it also puts it back. The closing tests drive a bare
 * LocalAdNetwork, and then whole game sessions controlled by an input timeline.
 */
#include "tests/monetisation/AdFixture.h"
#include "tests/shell/ShellFixture.h"
#include "ui/ImageFadeIn.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using platform::AdKind;
using platform::AdNote;
using platform::LocalAdNetwork;
using testing_support::AdFixture;

namespace {

struct Ads : AdFixture, ::testing::Test {
    // The mode goes to the base constructor, so a derived suite has its network behaviour before
    // any test body runs.
    explicit Ads(LocalAdNetwork::Mode mode = LocalAdNetwork::Mode::Ready) : AdFixture(mode) {}
    // False both when nothing is showing and when the ad on screen is a rewarded one.
    bool Interstitial() { return network().Showing() == AdKind::Interstitial; }
    // Plays up to the end of the first interstitial (shown at 120 s, watched after 2 s).
    void PastFirstInterstitial() {
        // The second argument is a span counted from now, not a clock reading: the first test
        // below waits up to 100 s from 60 s and still reaches 120 s. Here 130 leaves 10 s of slack
        // over the expected moment.
        RunUntilTime([&] { return Interstitial(); }, 130);
        RunUntilTime([&] { return !Interstitial(); }, 5);
        Frames(1); // the hidden notification
    }
};

// Shortens the countdown so that it asks long before 120 s, then shows at 60 s that a loaded ad
// and a finished cool-down are not enough. What still holds the ad back is the separate limit on
// the first one.
TEST_F(Ads, NoInterstitialBefore120sWhateverTheCountdownAsks) {
    text->interNeed = 10; // asks at 10 s and then every second
    Play(60);
    EXPECT_TRUE(text->adOnce);
    EXPECT_TRUE(ads->interReady); // the cool-down has passed and an ad is loaded
    EXPECT_TRUE(network().IsReady(AdKind::Interstitial));
    const double shown = RunUntilTime([&] { return Interstitial(); }, 100);
    EXPECT_NEAR(shown, 120, 0.06);
    EXPECT_EQ(AdScript::placement, "ad_on_retry");
    // The 10 set above is overwritten when the first interstitial comes, so a changed interNeed
    // lasts for the first cycle only.
    EXPECT_EQ(text->interNeed, 45); // later cycles are 45 s
}

TEST_F(Ads, AfterAnAdClosesTheNextComes45sLaterAnnouncedFor3sThenInTheLast5s) {
    PastFirstInterstitial();
    // Taken one frame after the ad vanished, which is part of why the check at the end of this
    // test allows 0.11 s rather than 0.06.
    const double closed = engine.time.unscaledTime;
    EXPECT_TRUE(text->show);
    EXPECT_EQ(text->txt->text, "AD IN 45s");
    // 2.9 s and then 0.2 s more step across the 3 s mark, so the text is seen on just before it
    // and off just after.
    Play(2.9);
    EXPECT_TRUE(text->txt->enabled());
    Play(0.2);
    EXPECT_FALSE(text->txt->enabled());
    // The 3.1 is what the two plays above used up, so this lands 39.75 s after the close. The 0.25
    // s that follows reaches 40 s, where 5 s remain and the text returns.
    Play(39.75 - 3.1); // 5.25 s left
    EXPECT_FALSE(text->txt->enabled());
    Play(0.25);
    EXPECT_TRUE(text->txt->enabled());
    EXPECT_EQ(text->txt->text, "AD IN 5s");
    const double next = RunUntilTime([&] { return Interstitial(); }, 10);
    EXPECT_NEAR(next - closed, 45, 0.11);
}

// Separates the two clocks: the countdowns follow scaled time and must not move at all, while the
// cool-down, the fade and the playtime follow real time.
TEST_F(Ads, AtTimeScaleZeroTheCountdownsStopAndTheCoolDownFadesAndPlaytimeRunOn) {
    // Playtime is counted only while a game runs, so without this the playtime check below would
    // see no growth.
    Corvanth::Corv::SetIsGame(true);
    Play(10);
    engine.time.timeScale = 0;
    // Kept for exact comparison later: at time scale zero even a tiny drift in either countdown is
    // an error.
    const float timer = text->interTimer, first = AdScript::firstAd;
    const float playtime = save().totalPlaytime;
    platform::GameObject* fading = engine.CreateObject("Fading");
    auto* image = fading->AddComponent<platform::Image>();
    fading->AddComponent<ImageFadeIn>(); // starts fading in from transparent
    // A short play catches the fade partway, which proves that it moves gradually and does not
    // jump to opaque. The 40 s after it are ample for it to finish.
    Play(0.1);
    EXPECT_GT(image->color.a, 0.0f);
    EXPECT_LT(image->color.a, 1.0f);
    Play(40);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(text->interTimer, timer);
    EXPECT_EQ(AdScript::firstAd, first);
    // The 10 s before the stop and the 40.1 s during it add up to 50.1 s, past the 45 s cool-down.
    EXPECT_TRUE(ads->interReady) << "45 s of real time have passed since start-up";
    EXPECT_NEAR(save().totalPlaytime - playtime, 40.1, 0.06);
    engine.time.timeScale = 1;
    Play(1);
    // The countdown goes on from where it stood, so the stopped 40.1 s are never made up.
    EXPECT_NEAR(text->interTimer, timer + 1, 0.06);
}

// A rewarded request, by how the network behaves and how the player ends the ad.
struct RewardCase {
    const char* name;
    LocalAdNetwork::Mode mode;
    bool tap;            // the player taps the ad before it ends
    const char* outcome; // "watch", "skip", or "" to let the countdown run out
    bool rewarded, cancelled;
    // The events expected after the request, in order; those reported earlier are cut off before
    // the comparison.
    std::vector<std::string> events;
    // GoogleTest finds this by argument-dependent lookup and prints a failing case by its name
    // instead of dumping its bytes.
    friend void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
};

class Rewarded : public Ads, public ::testing::WithParamInterface<RewardCase> {
  public:
    // GetParam is static and the parameter is set before the fixture is constructed, so it can be
    // read here although the WithParamInterface base is initialised after Ads.
    Rewarded() : Ads(GetParam().mode) {}
};

// One body serves all the rows: it sends a request, lets the ad appear, optionally taps it and
// ends it, then compares both counters, the new events and whether a reward is still pending.
TEST_P(Rewarded, RunsTheRightEventAndReportsIt) {
    const RewardCase& c = GetParam();
    Play(0.1); // the loads of start-up
    // Marks where this request's events begin, so that anything reported during start-up does not
    // count.
    const size_t before = AdEvents().size();
    int rewards = 0, cancels = 0;
    AdScript::StartReward(
        "speed", [&] { ++rewards; }, [&] { ++cancels; });
    // The ad has to be on screen before the tap and the chosen outcome below can apply to it.
    Frames(1);
    if (c.tap) network().TapAd();
    // An empty outcome skips this and lets the ad run out. Any other text must be one that
    // ParseOutcome knows, since its result is dereferenced without a check.
    if (*c.outcome) network().Choose(*LocalAdNetwork::ParseOutcome(c.outcome));
    // Longer than the 2 s an ad runs, so an ad left alone is finished and its callbacks have run.
    Play(3);
    // Comparing counts rather than flags also catches a callback that runs twice.
    EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
    EXPECT_EQ(cancels, c.cancelled ? 1 : 0);
    const auto all = AdEvents();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.events);
    // Without an ad to show, the reward waits for the next one.
    EXPECT_EQ(bool(AdScript::rewardEvent), c.mode == LocalAdNetwork::Mode::Unavailable);
}

// The fields are the event, the ad kind, the placement and the result. The request name "speed" is
// reported as the placement "ad_on_speed".
const std::string kOffer = "video_ads_available:rewarded:ad_on_speed:success";
const std::string kStart = "video_ads_started:rewarded:ad_on_speed:start";
// Each row's name becomes the suffix of its test, so a new row needs a unique name made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Rewarded,
    ::testing::Values(RewardCase{"WatchedToTheEnd",
                                 LocalAdNetwork::Mode::Ready,
                                 false,
                                 "",
                                 true,
                                 false,
                                 {kOffer, kStart, "video_ads_watch:rewarded:ad_on_speed:watched"}},
                      RewardCase{"Skipped",
                                 LocalAdNetwork::Mode::Ready,
                                 false,
                                 "skip",
                                 false,
                                 true,
                                 {kOffer, kStart, "video_ads_watch:rewarded:ad_on_speed:canceled"}},
                      // Clicked and closed: neither watched nor canceled, and neither event runs.
                      RewardCase{"ClickedThenClosed",
                                 LocalAdNetwork::Mode::Ready,
                                 true,
                                 "skip",
                                 false,
                                 false,
                                 {kOffer, kStart, "video_ads_watch:rewarded:ad_on_speed:clicked"}},
                      // A click on an ad watched to the end still pays, but reports only the click.
                      RewardCase{"ClickedAndWatched",
                                 LocalAdNetwork::Mode::Ready,
                                 true,
                                 "watch",
                                 true,
                                 false,
                                 {kOffer, kStart, "video_ads_watch:rewarded:ad_on_speed:clicked"}},
                      // None loaded: reported, and the next failed load runs the cancel event.
                      RewardCase{"NoneLoaded",
                                 LocalAdNetwork::Mode::Unavailable,
                                 false,
                                 "",
                                 false,
                                 true,
                                 {"video_ads_available:rewarded:ad_on_speed:not_available"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No frame is stepped between the request and the checks, so the reward callback must have run
// inside StartReward itself.
TEST_F(Ads, AFreeBuildRewardsAtOnceAndShowsNothing) {
    AdScript::isFree = true;
    int rewards = 0;
    AdScript::StartReward("bike", [&] { ++rewards; });
    // Reset before the checks, because the static flag would otherwise stay set for later tests in
    // the same process.
    AdScript::isFree = false;
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(network().Showing());
    EXPECT_TRUE(AdEvents().empty());
}

TEST_F(Ads, InterstitialEventsCarryTheirPlacementAndAClickSuppressesWatched) {
    PastFirstInterstitial();
    EXPECT_EQ(AdEvents(), (std::vector<std::string>{
                              "video_ads_available:interstitial:ad_on_retry:success",
                              "video_ads_started:interstitial:ad_on_retry:start",
                              // AdText's own request in the same frame finds the ad taken.
                              "video_ads_available:interstitial:ad_on_retry:not_available",
                              "video_ads_watch:interstitial:ad_on_retry:watched"}));
    RunUntilTime([&] { return Interstitial(); }, 50);
    // Two taps on one ad must give a single "clicked" event, which the count below confirms. As
    // that event is also the last one, no "watched" followed it.
    network().TapAd();
    network().TapAd();
    network().CloseAd();
    Play(0.2);
    const auto events = AdEvents();
    EXPECT_EQ(events.back(), "video_ads_watch:interstitial:ad_on_retry:clicked");
    EXPECT_EQ(std::count(events.begin(), events.end(), events.back()), 1);
    // The placement is set during the call itself, since it is read without stepping a frame. Its
    // name need not repeat the argument: "win" becomes "ad_on_continue".
    AdScript::StartInterstitial("win");
    EXPECT_EQ(AdScript::placement, "ad_on_continue");
}

// A reward granted 30 s into a 45 s cycle must move the next interstitial to a full 45 s after the
// grant, not leave it at the 15 s that remained.
TEST_F(Ads, ARewardHoldsOffTheNextInterstitialForAWholePeriod) {
    PastFirstInterstitial();
    Play(30); // 15 s before the next interstitial
    int rewards = 0;
    AdScript::StartReward("speed", [&] { ++rewards; });
    RunUntilTime([&] { return rewards == 1; }, 5);
    const double granted = engine.time.unscaledTime;
    // The callback above merely counts, so the test resets the countdown itself. Without this line
    // the next interstitial would come well before 45 s.
    text->interTimer = 0; // as a boost's reward does
    const double next = RunUntilTime([&] { return Interstitial(); }, 60);
    EXPECT_NEAR(next - granted, 45, 0.11);
}

struct AdsOffline : Ads {
    AdsOffline() : Ads(LocalAdNetwork::Mode::Unavailable) {}
};

// Reconstructs the retry schedule from outside: it notes the clock whenever a kind goes from idle
// to loading and compares the gaps between those starts.
TEST_F(AdsOffline, LoadFailuresBackOffExponentiallyUpTo64sOnOneSharedCounter) {
    std::map<AdKind, std::vector<double>> starts;
    std::map<AdKind, bool> was;
    // A load already under way here has no idle-to-loading step to observe, so it is entered as
    // the first start. Without it the first gap of 2 s or 4 s would be lost.
    for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded})
        if ((was[k] = network().Loading(k))) starts[k].push_back(engine.time.unscaledTime);
    // Up to the first interstitial moment, after which the countdown's requests load too.
    while (engine.time.unscaledTime < 119) {
        // The state is sampled once per 0.05 s frame, so that is also the resolution of the
        // recorded starts.
        engine.RunFrame(0.05);
        for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded}) {
            if (network().Loading(k) && !was[k]) starts[k].push_back(engine.time.unscaledTime);
            // Updated on every pass, so one long load counts as a single start.
            was[k] = network().Loading(k);
        }
    }
    // Rounding to whole seconds absorbs the frame step and the short time a load takes to fail.
    // With fewer than two starts the list is empty.
    auto gaps = [&](AdKind k) {
        std::vector<int> out;
        for (size_t i = 1; i < starts[k].size(); ++i)
            out.push_back(int(std::lround(starts[k][i] - starts[k][i - 1])));
        return out;
    };
    // The kinds fail in turn, so each sees every other step of 2, 4, 8, ...; the interstitial's
    // seventh failure would wait 128 s and waits 64.
    EXPECT_EQ(gaps(AdKind::Interstitial), (std::vector<int>{2, 8, 32, 64}));
    // Failure n waits 2^n seconds up to 64. One kind takes failures 1, 3, 5 and 7, the other 2, 4
    // and 6, so the starts fall near 0, 2, 10, 42 and 106 s, and near 0, 4, 20 and 84 s. The 119 s
    // watched cover them all.
    EXPECT_EQ(gaps(AdKind::Rewarded), (std::vector<int>{4, 16, 64}));
    network().mode = LocalAdNetwork::Mode::Ready;
    // One second more than the longest wait, so a retry is sure to fall inside it and succeed.
    Play(65);
    EXPECT_EQ(AdScript::retryAttempt, 0) << "a successful load resets the counter";
}

TEST_F(AdsOffline, WithoutAnAdTheCountdownAsksAgainEverySecond) {
    // Counts afresh from the full event list at each call, so the checks below compare running
    // totals.
    auto missing = [&] {
        const auto e = AdEvents();
        return std::count(e.begin(), e.end(),
                          "video_ads_available:interstitial:ad_on_retry:not_available");
    };
    RunUntilTime([&] { return AdScript::adFirstOnce; }, 130);
    EXPECT_EQ(missing(), 2) << "the first moment's request and the countdown's own";
    // The extra 0.01 s carries the clock just over the one-second boundary, and the plain second
    // after it keeps that margin.
    Play(1.01);
    EXPECT_EQ(missing(), 3);
    Play(1);
    EXPECT_EQ(missing(), 4);
    // No ad has been shown and closed, so no new countdown is announced.
    EXPECT_FALSE(text->show);
}

// StartReward is static and can be called with no AdScript alive. The cancel callback must have
// run by the time it returns, as no frame follows.
TEST(RewardWithoutTheService, IsDeclinedAtOnce) {
    testing_support::PlayerFixture scene; // no shell object, so no AdScript
    int rewards = 0, cancels = 0;
    AdScript::StartReward(
        "blackmarket", [&] { ++rewards; }, [&] { ++cancels; });
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(cancels, 1);
}

TEST(LocalAds, RewardComesBeforeHiddenAndFlakyLoadsAlternate) {
    LocalAdNetwork net;
    std::vector<AdNote> notes;
    net.Subscribe(AdKind::Rewarded, [&](AdNote n, int) { notes.push_back(n); });
    net.Load(AdKind::Rewarded, "unit");
    // Completes the load; Show needs a loaded ad.
    net.Pump(0.1);
    net.Show(AdKind::Rewarded);
    // The ad lasts 2 s: after this first second it must still be up, and the next second ends it.
    net.Pump(1.0);
    EXPECT_EQ(net.Showing(), AdKind::Rewarded);
    net.Pump(1.0);
    EXPECT_FALSE(net.Showing());
    // A pump of zero length lets notes still waiting be delivered without moving the ad clock.
    net.Pump(0);
    EXPECT_EQ(notes, (std::vector<AdNote>{AdNote::Loaded, AdNote::Displayed, AdNote::RewardReceived,
                                          AdNote::Hidden}));

    LocalAdNetwork flaky;
    flaky.mode = LocalAdNetwork::Mode::Flaky;
    std::vector<AdNote> loads;
    flaky.Subscribe(AdKind::Interstitial, [&](AdNote n, int) { loads.push_back(n); });
    // Four rounds show the alternation twice, starting with a failure.
    for (int i = 0; i < 4; ++i) {
        flaky.Load(AdKind::Interstitial, "unit");
        flaky.Pump(0);
        // A loaded ad is used up at once, so that the next round really loads again. The comma
        // keeps both calls under the condition.
        if (flaky.IsReady(AdKind::Interstitial)) flaky.Show(AdKind::Interstitial), flaky.CloseAd();
        flaky.Pump(0), flaky.Pump(0);
    }
    // Showing and closing the ads adds other notes to the list, and they are dropped to leave just
    // the load results.
    std::erase_if(loads, [](AdNote n) { return n != AdNote::Loaded && n != AdNote::LoadFailed; });
    EXPECT_EQ(loads, (std::vector<AdNote>{AdNote::LoadFailed, AdNote::Loaded, AdNote::LoadFailed,
                                          AdNote::Loaded}));
}

// A scripted run of the real game picks the network's behaviour and each ad's outcome.
TEST(ScriptedAds, TheRunsOptionsAndTimelineChooseTheOutcome) {
    // The request goes out at 3 s, so an event at 3.5 s hits the ad half a second into its run,
    // and with no event it ends by itself at about 5 s.
    struct Case {
        LocalAdNetwork::Mode mode;
        const char* timeline;
        int rewards, cancels;
    } cases[] = {
        {LocalAdNetwork::Mode::Ready, R"({"events": []})", 1, 0},
        {LocalAdNetwork::Mode::Ready, R"({"events": [{"t": 3.5, "ad": "skip"}]})", 0, 1},
        {LocalAdNetwork::Mode::Ready, R"({"events": [{"t": 3.5, "ad": "watch"}]})", 1, 0},
        {LocalAdNetwork::Mode::Unavailable, R"({"events": []})", 0, 1},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps saved data from carrying over. Being declared before
        // the session, it is also destroyed after it.
        testing_support::TempDir data;
        scenes::SessionOptions options;
        options.dataDir = data.path.string();
        options.assetsDir = BONEPIT_TEST_ASSETS;
        options.ads = c.mode;
        std::string error;
        // The timeline is optional and Parse writes into it, so it has to exist first.
        options.input.emplace();
        ASSERT_TRUE(platform::InputTimeline::Parse(c.timeline, *options.input, error)) << error;
        scenes::Session session(options);
        while (session.engine().time.unscaledTime < 3)
            session.Step(1.0 / 60);
        int rewards = 0, cancels = 0;
        AdScript::StartReward(
            "speed", [&] { ++rewards; }, [&] { ++cancels; });
        double watchedAt = 0;
        // Runs a second past the natural end at 5 s, so a late or repeated callback would still be
        // counted.
        while (session.engine().time.unscaledTime < 6) {
            session.Step(1.0 / 60);
            // Zero means not rewarded yet, which works because the clock is already at 3 s or
            // more; later frames leave the first time in place.
            if (rewards && !watchedAt) watchedAt = session.engine().time.unscaledTime;
        }
        EXPECT_EQ(rewards, c.rewards) << c.timeline;
        EXPECT_EQ(cancels, c.cancels) << c.timeline;
        // A chosen "watch" ends the ad at once; left alone it runs its 2 s.
        if (rewards) {
            const bool chosen = std::string(c.timeline).find("watch") != std::string::npos;
            EXPECT_NEAR(watchedAt, chosen ? 3.5 : 5, 0.05);
        }
    }
}

} // namespace
