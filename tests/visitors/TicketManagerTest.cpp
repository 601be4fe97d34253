#include "tests/visitors/VisitorFixture.h"

namespace {

using testing_support::VisitorFixture;

// An entrance trigger at (0, 1, 8), away from the hall's walks, and a visitor's collider that
// the test puts in or out of it; the physics step reports the crossing.
struct Entrance {
    VisitorFixture& f;
    explicit Entrance(VisitorFixture& f) : f(f) {
        platform::GameObject* o = f.engine.CreateObject("Entrance");
        o->transform.localPosition = {0, 1, 8};
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {2.4f, 2, 0.6f};
        o->AddComponent<TicketEnter>()->ticketManager = f.desk;
    }
    // Walks `o` through the door: in for a few steps, then out again.
    void Cross(platform::GameObject& o) {
        const glm::vec3 was = o.transform.localPosition;
        o.transform.localPosition = {0, 0, 8};
        f.Frames(6);
        o.transform.localPosition = was;
        f.Frames(6);
    }
};

// A visitor pays once per entry: not again while listed, not on its way out, and again after
// it has come back. Other colliders crossing the door are ignored.
TEST(TicketManager, APaidEntryChargesOnceUntilTheVisitorHasLeftAndReturned) {
    VisitorFixture f({.visitors = 1, .activate = false});
    Entrance door(f);
    // A visitor held still (its walk never starts), so only the test moves it.
    AiController& v = f.Visitor(0);
    f.manager->ActiveNew(false);
    f.Frames(1);
    ASSERT_TRUE(v.started());
    v.CancelInvoke("Delay");

    door.Cross(v.gameObject());
    EXPECT_EQ(f.money(), 10) << "a new desk charges 10";
    EXPECT_EQ(f.desk->aiInside.size(), 1u);
    door.Cross(v.gameObject());
    EXPECT_EQ(f.money(), 10) << "still listed";
    EXPECT_EQ(f.desk->paid, 1);

    f.desk->aiInsideTime[0] = 0.001f; // its time is up: sent to the exit
    f.Frames(1);
    EXPECT_TRUE(v.exit);
    EXPECT_TRUE(f.desk->aiInside.empty());
    door.Cross(v.gameObject());
    EXPECT_EQ(f.money(), 10) << "on its way out it pays nothing";
    EXPECT_TRUE(f.desk->aiInside.empty());

    v.Respawn();
    door.Cross(v.gameObject());
    EXPECT_EQ(f.money(), 20) << "back as a wanderer, it pays again";

    platform::GameObject* crate = f.engine.CreateObject("Crate");
    crate->AddComponent<platform::Rigidbody>()->isKinematic = true;
    crate->AddComponent<platform::SphereCollider>()->isTrigger = true;
    door.Cross(*crate);
    EXPECT_EQ(f.money(), 20) << "not a visitor";
    EXPECT_EQ(f.desk->paid, 2);
}

// Inside times are drawn from 15 to 30 s. Visitors whose time runs out in the same frame all
// leave in that frame, and the others' times drop by the frame once each.
TEST(TicketManager, InsideTimesRunDownOncePerFrameAndRunOutTogether) {
    VisitorFixture f({.visitors = 5});
    f.desk->costs = 7;
    float lo = 1e9f, hi = -1e9f;
    for (int round = 0; round < 40; ++round) {
        f.desk->aiInside.clear();
        f.desk->aiInsideTime.clear();
        f.desk->Enter(f.Visitor(0));
        lo = std::min(lo, f.desk->aiInsideTime[0]);
        hi = std::max(hi, f.desk->aiInsideTime[0]);
    }
    EXPECT_GE(lo, 15.0f);
    EXPECT_LE(hi, 30.0f);
    EXPECT_GT(hi - lo, 7.5f) << "spread over the range";
    EXPECT_EQ(f.money(), 40 * 7) << "the scene's price";

    f.desk->aiInside.clear();
    f.desk->aiInsideTime.clear();
    for (int i = 0; i < 5; ++i)
        f.desk->Enter(f.Visitor(i));
    f.desk->aiInsideTime = {0.01f, 0.01f, 5, 0.01f, 6};
    f.engine.RunFrame(VisitorFixture::kFrame);
    const float dt = f.engine.time.deltaTime;
    ASSERT_EQ(f.desk->aiInside.size(), 2u);
    EXPECT_EQ(f.desk->aiInside[0], &f.Visitor(2));
    EXPECT_EQ(f.desk->aiInside[1], &f.Visitor(4));
    EXPECT_FLOAT_EQ(f.desk->aiInsideTime[0], 5 - dt);
    EXPECT_FLOAT_EQ(f.desk->aiInsideTime[1], 6 - dt);
    for (int i : {0, 1, 3}) {
        EXPECT_TRUE(f.Visitor(i).exit) << i;
        EXPECT_EQ(f.Visitor(i).targetPos, VisitorFixture::kExit) << i;
    }
    EXPECT_FALSE(f.Visitor(2).exit);
}

} // namespace
