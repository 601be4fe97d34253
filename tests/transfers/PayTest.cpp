#include "tests/transfers/TransfersFixture.h"
#include "transfers/CurveManager.h"
#include <gtest/gtest.h>
#include <set>

using testing_support::TransfersFixture;

namespace {

const PayObject::PayTypeClass& Entry(const PayObject& r) {
    return r.payTypes[0];
}

// Ticks follow the curve over the time spent paying; once it has run out, the amount per tick
// grows: 2 after 0.5 s, 3 after 0.25 s more, 4 after 0.5/3 s, 5 after 0.125 s, then one more
// every 0.1 s.
TEST(PaySender, TicksFollowTheCurveThenTheAmountGrowsFromItsLastKey) {
    TransfersFixture f;
    f.settings->paySpeed = platform::Curve::Linear({{0, 0.2f}, {1, 0.1f}});
    f.save().currency = 100000;
    PayObject* r = f.Receiver("money", 100000, PayType::Money, {0, 0, 0});
    std::vector<float> ticks;   // stayTime at each launch
    std::vector<float> growths; // stayTime when the amount per tick grew
    int sending = 0, plus = 1;
    for (int i = 0; i < 60 * 3; ++i) {
        f.Frames(1);
        if (Entry(*r).sending + Entry(*r).have > sending) ticks.push_back(f.sender().stayTime);
        sending = Entry(*r).sending + Entry(*r).have;
        if (f.sender().plusValue > plus) growths.push_back(f.sender().stayTime);
        plus = f.sender().plusValue;
    }
    ASSERT_GE(ticks.size(), 10u);
    EXPECT_NEAR(ticks[0], 1.0f / 60, 1e-4f) << "the first item leaves on the first frame";
    // Each gap is the curve's value at the tick, rounded up to whole frames.
    for (size_t i = 1; i < ticks.size() && ticks[i] < 1; ++i) {
        const float wanted = f.settings->paySpeed.Evaluate(ticks[i]);
        EXPECT_GE(ticks[i] - ticks[i - 1] + 1e-4f, wanted) << i;
        EXPECT_LT(ticks[i] - ticks[i - 1], wanted + 1.0f / 60 + 1e-4f) << i;
    }
    const float steps[] = {0.5f, 0.25f, 0.5f / 3, 0.125f, 0.1f, 0.1f, 0.1f};
    ASSERT_GE(growths.size(), std::size(steps));
    float at = 1;
    for (size_t i = 0; i < std::size(steps); ++i) {
        at += steps[i];
        EXPECT_NEAR(growths[i], at, 1.5f / 60) << "growth " << i + 1;
        at = growths[i];
    }
    EXPECT_EQ(f.save().currency + Entry(*r).have + Entry(*r).sending, 100000)
        << "nothing is made or lost";
}

// Many characters paying one receiver never reserve more than it needs, and it ends with
// exactly what it needs.
TEST(PaySender, ManySendersKeepTheReceiverWithinItsNeed) {
    TransfersFixture f;
    f.GiveBones(12);
    PayObject* r = f.Receiver("busy", 25, PayType::Bones, {0, 0, 0}, {6, 2, 6});
    PaySender* workers[] = {f.Worker({1, 0, 1}, 9), f.Worker({-1, 0, 1}, 9),
                            f.Worker({1, 0, -1}, 9)};
    ASSERT_TRUE(f.FramesKeeping(*r, 60 * 4));
    EXPECT_EQ(Entry(*r).have, 25);
    EXPECT_EQ(Entry(*r).sending, 0);
    int left = f.save().bones1;
    for (PaySender* w : workers)
        left += w->gameObject().GetComponent<PlayerScript>()->bones;
    EXPECT_EQ(left, 12 + 27 - 25);
}

TEST(PaySender, WorkersNeverPayMoneyAndNegativeSourcesGiveNothing) {
    TransfersFixture f;
    PaySender* worker = f.Worker({10, 0, 10}, 5);
    f.Frames(1);
    EXPECT_FALSE(worker->HaveValue(PayType::Money));
    EXPECT_EQ(worker->GiveValue(PayType::Money, 3), 0);
    EXPECT_EQ(worker->GiveValue(PayType::Bones3, 3), 3) << "a worker's own bones, any kind";
    // A damaged save's negative count takes nothing: the player is not paid for paying.
    f.save().bones1 = -5;
    f.save().currency = -7;
    EXPECT_EQ(f.sender().GiveValue(PayType::Bones, 4), 0);
    EXPECT_EQ(f.sender().GiveValue(PayType::Money, 4), 0);
    EXPECT_EQ(f.save().bones1, -5);
    EXPECT_EQ(f.save().currency, -7);
}

TEST(PayObject, ALoopingReceiverEmptiesAndWaitsItsDelayBeforeTakingMore) {
    TransfersFixture f;
    f.GiveBones(20);
    PayObject* r = f.Receiver("loop", 5, PayType::Bones, {0, 0, 0});
    r->loop = true;
    r->delay = 0.5f;
    int finishes = 0;
    double finishedAt = 0;
    r->onFinish.AddListener([&] {
        ++finishes;
        finishedAt = f.engine.time.time;
    });
    ASSERT_TRUE(f.RunUntil([&] { return finishes == 1; }, 300));
    EXPECT_EQ(Entry(*r).have, 0);
    EXPECT_EQ(Entry(*r).txtNeed->text, "5") << "shows its full need again at once";
    EXPECT_FALSE(r->canSpend);
    EXPECT_EQ(f.save().payHave->Find("loop")->value().Find(PayType::Bones)[0], 0) << "saved empty";
    const int bones = f.save().bones1;
    ASSERT_TRUE(f.RunUntil([&] { return r->canSpend; }, 60));
    EXPECT_NEAR(f.engine.time.time - finishedAt, 0.5, 1.5 / 60) << "payable after its delay";
    EXPECT_EQ(f.save().bones1, bones) << "nothing is taken while it waits";
    // The sender's tick timer stood still meanwhile: the next item leaves one first interval on.
    ASSERT_TRUE(f.RunUntil([&] { return f.save().bones1 < bones; }, 30));
    EXPECT_NEAR(f.engine.time.time - finishedAt, 0.5 + f.settings->paySpeed.Evaluate(0), 1.5 / 60);
    ASSERT_TRUE(f.RunUntil([&] { return finishes == 2; }, 300));
}

TEST(PayObject, AnInfinityReceiverNeverChangesAndCountsEveryUnitThatLands) {
    TransfersFixture f;
    f.GiveBones(4);
    PayObject* r = f.Receiver("endless", 3, PayType::Bones, {0, 0, 0});
    r->infinity = true;
    int landed = 0;
    r->payTypes[0].onReachedEnd.AddListener([&] { ++landed; });
    f.Frames(120);
    EXPECT_EQ(landed, 4) << "every bone the player had";
    EXPECT_EQ(Entry(*r).have, 0);
    EXPECT_EQ(Entry(*r).sending, 0);
    EXPECT_EQ(Entry(*r).txtNeed->text, "") << "its text is never written";
    EXPECT_TRUE(r->id == "endless");
    EXPECT_FALSE(f.save().payHave && f.save().payHave->Contains("endless")) << "nothing saved";
}

// What a restart finds in the save: 12 of 30 shows 18; a complete receiver announces
// onFinishLoad, never onFinish; a new one records its scene value under its key.
TEST(PayObject, RestoresWhatArrivedAndAnnouncesACompleteOneAsLoaded) {
    struct Case {
        std::optional<int> saved;
        const char* shows;
        int loads;
    };
    for (const Case c : {Case{std::nullopt, "30", 0}, Case{12, "18", 0}, Case{30, "0", 1}}) {
        TransfersFixture f;
        if (c.saved) f.save().payHave.emplace()["stand"].emplace().Set(PayType::Bones, *c.saved);
        int loads = 0, finishes = 0;
        PayObject* r = f.Receiver("stand", 30, PayType::Bones, {20, 0, 20});
        r->onFinishLoad.AddListener([&] { ++loads; });
        r->onFinish.AddListener([&] { ++finishes; });
        f.Frames(1);
        EXPECT_EQ(Entry(*r).txtNeed->text, c.shows);
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(finishes, 0);
        EXPECT_EQ(f.save().payHave->Find("stand")->value().Find(PayType::Bones)[0],
                  c.saved.value_or(0));
    }
}

// After the developer reset (or from an older save) the maps can be missing or null; loading
// and saving make them again, and a null inner map counts as empty.
TEST(PayObject, MissingOrNullSaveMapsAreMadeAgain) {
    TransfersFixture f;
    f.save().payHave.emplace()["stand"] = std::nullopt;
    f.GiveBones(3);
    PayObject* r = f.Receiver("stand", 10, PayType::Bones, {0, 0, 0});
    f.Frames(1);
    EXPECT_EQ(Entry(*r).have, 0);
    ASSERT_TRUE(f.save().payHave->Find("stand")->has_value());
    f.save().payHave.reset(); // the developer reset, mid-run
    f.Frames(90);
    EXPECT_EQ(Entry(*r).have, 3);
    ASSERT_TRUE(f.save().payHave);
    EXPECT_EQ(f.save().payHave->Find("stand")->value().Find(PayType::Bones)[0], 3);
}

TEST(PayObject, KeysAreSixteenCharactersOfTheAlphabet) {
    TransfersFixture f;
    const std::string a = PayObject::GenerateRandom::GenerateRandomKey();
    const std::string b = PayObject::GenerateRandom::GenerateRandomKey();
    for (const std::string& key : {a, b}) {
        EXPECT_EQ(key.size(), 16u);
        EXPECT_EQ(key.find_first_not_of(PayObject::GenerateRandom::kAlphabet), std::string::npos);
    }
    EXPECT_NE(a, b);
}

TEST(PayMover, ArcsTwoUnitsAboveTheHigherEndAndLandsAfterThreeQuartersOfASecond) {
    TransfersFixture f;
    f.GiveBones(3);
    PayObject* r = f.Receiver("arc", 1, PayType::Bones, {0, 0, 0});
    f.Frames(1);
    ASSERT_EQ(Entry(*r).sending, 1);
    const PayMover* item = nullptr;
    for (const auto& m : f.pool->payMovers)
        if (m->Flying()) item = m.Get();
    ASSERT_TRUE(item);
    EXPECT_FLOAT_EQ(item->b.y, std::max(item->a.y, item->c.y) + 2);
    EXPECT_FLOAT_EQ(item->b.x, (item->a.x + item->c.x) / 2);
    f.Frames(44);
    EXPECT_EQ(Entry(*r).have, 0) << "still flying after 44 frames";
    f.Frames(1);
    EXPECT_EQ(Entry(*r).have, 1) << "landed on the 45th frame: 0.75 s";
    EXPECT_EQ(CurveManager::Curve(item->a, item->b, item->c, 1.5f), item->c);
    EXPECT_EQ(CurveManager::Curve(item->a, item->b, item->c, -1), item->a);
}

// The pool hands its items out in rotation. One still in flight when its turn comes lands at
// once: its amount counts and the receiver's reservation goes, so the receiver fills.
TEST(PayPool, AnItemTakenOverMidFlightLandsFirst) {
    TransfersFixture f(2);
    f.GiveBones(10);
    PayObject* r = f.Receiver("small pool", 10, PayType::Bones, {0, 0, 0});
    int landed = 0;
    r->payTypes[0].onReachedEnd.AddListener([&] { ++landed; });
    ASSERT_TRUE(f.FramesKeeping(*r, 60 * 3));
    EXPECT_EQ(Entry(*r).have, 10);
    EXPECT_EQ(Entry(*r).sending, 0) << "no reservation stays behind";
    EXPECT_EQ(landed, 10);
    EXPECT_EQ(f.pool->InFlight(), 0);
}

// The engine sends no exit when a zone is switched off under the character: the sender notices
// itself, pays nothing more there and gives the zone's focus back.
TEST(PaySender, AZoneSwitchedOffUnderTheCharacterCountsAsLeft) {
    for (const bool wholeObject : {false, true}) {
        TransfersFixture f;
        f.GiveBones(50);
        PayObject* r = f.Receiver("market", 1000, PayType::Bones, {0, 0, 0});
        f.Frames(20);
        ASSERT_TRUE(r->isFocus);
        if (wholeObject)
            r->gameObject().SetActive(false);
        else
            r->Zone()->SetEnabled(false);
        f.Frames(2);
        const int left = f.save().bones1;
        f.Frames(60);
        EXPECT_EQ(f.save().bones1, left) << wholeObject;
        EXPECT_FALSE(f.sender().payObject) << wholeObject;
        EXPECT_FALSE(r->isFocus) << wholeObject;
    }
}

// Entering a second zone takes the focus from the first; leaving the first then leaves the
// second held and focused.
TEST(PaySender, OverlappingZonesHandTheFocusOver) {
    TransfersFixture f;
    PayObject* a = f.Receiver("a", 10, PayType::Bones, {0, 0, 3}, {2, 2, 2});
    PayObject* b = f.Receiver("b", 10, PayType::Bones, {0, 0, 4.5f}, {2, 2, 2});
    std::vector<std::string> log;
    a->onFocus.AddListener([&] { log.push_back("a on"); });
    a->onFocusExit.AddListener([&] { log.push_back("a off"); });
    b->onFocus.AddListener([&] { log.push_back("b on"); });
    b->onFocusExit.AddListener([&] { log.push_back("b off"); });
    f.Place({0, 0, 2.6f}); // in a
    f.Frames(5);
    f.Place({0, 0, 3.75f}); // in both: b is entered
    f.Frames(5);
    f.Place({0, 0, 5}); // out of a, still in b
    f.Frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"a on", "a off", "b on"}));
    EXPECT_EQ(f.sender().payObject.Get(), b);
    EXPECT_TRUE(b->isFocus);
    EXPECT_FALSE(a->isFocus);
    f.Place({0, 0, 9});
    f.Frames(5);
    EXPECT_FALSE(f.sender().payObject);
    EXPECT_EQ(log.back(), "b off");
}

TEST(PayObject, TheGroundTurnsToItsFocusColourInAFifthOfASecondAndBack) {
    TransfersFixture f;
    PayObject* r = f.Receiver("ground", 10, PayType::Bones, {0, 0, 5});
    auto* look = r->gameObject().AddComponent<platform::MeshRenderer>();
    look->material = platform::MakeMaterial("zone", r->colorNoFocus);
    r->groundImage = look;
    f.Place({0, 0, 5});
    f.Frames(14);
    EXPECT_EQ(look->material->color, r->colorFocus);
    f.Place({0, 0, -5});
    f.Frames(14);
    EXPECT_EQ(look->material->color, r->colorNoFocus);
}

} // namespace
