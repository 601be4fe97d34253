#include "tests/digging/DiggingFixture.h"
#include "transfers/CurveManager.h"
#include <gtest/gtest.h>
#include <set>

using testing_support::DiggingFixture;

namespace {

constexpr double kStep = 0.05; // a coarse frame, so timings read in whole frames

struct Bones : DiggingFixture, ::testing::Test {
    Bones() { Frames(10); }

    // A bone of the pool lying still on the ground at `at`, just activated.
    BoneScript* Lay(glm::vec3 at) {
        BoneScript* b = pool->GetBone();
        b->SetActive(true);
        b->SetPosition({at.x, scenes::BoneShape{}.bodyRadius, at.z});
        return b;
    }
    // Runs frames and tells whether the bone started a pull within them.
    bool PulledWithin(BoneScript* b, double seconds) {
        for (double t = 0; t < seconds; t += kStep) {
            engine.RunFrame(kStep);
            if (b->moveToPlayer) return true;
        }
        return false;
    }
    void StopCollecting() {
        player->gameObject()
            .FindChild("Model")
            ->GetComponent<platform::CapsuleCollider>()
            ->SetEnabled(false);
    }
};

TEST_F(Bones, WaitThenPullForAThirdOfASecondThenKickedWhenNotCollected) {
    StopCollecting(); // the bone reaches the player without being taken
    BoneScript* b = Lay({2.5f, 0, 0});
    int collectableAt = -1, pullAt = -1, endAt = -1;
    glm::vec3 endPos{0}, playerPos{0};
    for (int frame = 1; frame <= 30 && endAt < 0; ++frame) {
        engine.RunFrame(kStep);
        if (collectableAt < 0 && b->collectAble) collectableAt = frame;
        if (pullAt < 0 && b->moveToPlayer) {
            pullAt = frame;
            EXPECT_TRUE(b->rb->isKinematic);
            EXPECT_EQ(BoneScript::MovingCount(), 1);
        }
        if (pullAt > 0 && !b->moveToPlayer) {
            endAt = frame;
            endPos = b->transform().position();
            playerPos = player->transform().position();
        }
    }
    ASSERT_GT(collectableAt, 0);
    EXPECT_GE(collectableAt * kStep, 0.4 - 1e-6);
    EXPECT_LT((collectableAt - 1) * kStep, 0.4 - 1e-6);
    EXPECT_EQ(pullAt, collectableAt + 1); // the magnet looks from the next frame on
    ASSERT_GT(endAt, 0);
    EXPECT_NEAR((endAt - pullAt) * kStep, 0.3, kStep / 2); // six frames of 0.05 s
    // Landed on the player, then launched again, still collectable.
    EXPECT_NEAR(glm::distance(endPos, playerPos), 0.0f, 1e-4f);
    EXPECT_FALSE(b->rb->isKinematic);
    EXPECT_GE(b->velocity.y, 0.0f);
    EXPECT_EQ(b->rb->velocity, b->velocity);
    EXPECT_TRUE(b->collectAble);
    EXPECT_EQ(BoneScript::MovingCount(), 0);
}

TEST_F(Bones, FlightArcsAboveTheStraightLine) {
    StopCollecting();
    BoneScript* b = Lay({3, 0, 0});
    ASSERT_TRUE(PulledWithin(b, 1));
    engine.RunFrame(0.15); // half way
    const glm::vec3 p = b->transform().position();
    // Half way along the curve: a quarter start, a half control point, a quarter end.
    const glm::vec3 start = b->startPos, end = player->transform().position();
    const glm::vec3 m = (start + end + glm::vec3(0, 1.5f, 0)) / 2.0f + glm::vec3(0, 1, 0);
    const glm::vec3 expected = 0.25f * start + 0.5f * m + 0.25f * end;
    EXPECT_NEAR(glm::distance(p, expected), 0.0f, 0.05f);
    EXPECT_GT(p.y, start.y + 0.5f);
}

TEST_F(Bones, LaunchNeverPointsDownAndSpinsWithItsVelocity) {
    BoneScript* b = Lay({-20, 0, 0});
    bool sideways = false;
    for (int i = 0; i < 200; ++i) {
        b->GiveVelocity();
        EXPECT_GE(b->velocity.y, 0.0f);
        EXPECT_LE(glm::length(b->velocity), 5.0f + 1e-4f);
        EXPECT_EQ(b->rb->velocity, b->velocity);
        EXPECT_EQ(b->rb->angularVelocity, b->velocity);
        sideways |= std::abs(b->velocity.x) > 1 || std::abs(b->velocity.z) > 1;
    }
    EXPECT_TRUE(sideways);
}

// A bone the magnet found out of reach is pulled as soon as it is in reach again, whichever
// way that comes about.
TEST_F(Bones, AFarBoneIsPulledOnceInReach) {
    StopCollecting();
    struct Case {
        const char* how;
        std::function<void(Bones&, BoneScript&)> reach;
    };
    const Case cases[] = {
        {"the player comes",
         [](Bones& f, BoneScript& b) {
             f.player->transform().SetPosition(b.transform().position() + glm::vec3(2, 0, 0));
         }},
        {"the bone is moved",
         [](Bones& f, BoneScript& b) {
             b.SetPosition(f.player->transform().position() + glm::vec3(0, 0.3f, 2));
         }},
        {"the magnet grows", [](Bones&, BoneScript& b) { b.magnetDistance = 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        BoneScript* b = Lay(player->transform().position() + glm::vec3(-12, 0, 0));
        ASSERT_FALSE(PulledWithin(b, 1));
        c.reach(*this, *b);
        EXPECT_TRUE(PulledWithin(b, 2 * kStep));
        b->SetActive(false);
        b->magnetDistance = 4;
    }
}

TEST_F(Bones, MagnetCountsBonesInFlightAgainstTheBag) {
    struct Case {
        int inBag, pulled;
    };
    for (const Case c : {Case{8, 2}, Case{7, 3}}) {
        save().bones1 = c.inBag; // capacity 10
        std::vector<BoneScript*> three = {Lay({3, 0, 0}), Lay({-3, 0, 0}), Lay({0, 0, 3})};
        ASSERT_TRUE(PulledWithin(three[0], 1));
        int pulled = 0;
        for (BoneScript* b : three)
            pulled += b->moveToPlayer;
        EXPECT_EQ(pulled, c.pulled) << "bag " << c.inBag;
        EXPECT_EQ(BoneScript::MovingCount(), c.pulled);
        for (BoneScript* b : three)
            b->SetActive(false);
    }
}

// After a flight ends in each of these ways the bag has room for one more bone, which the
// magnet must still pull.
TEST_F(Bones, AFlightThatEndsEarlyStopsCountingAgainstTheBag) {
    struct Case {
        const char* how;
        int inBag;
        std::function<void(Bones&, BoneScript&)> end;
    };
    const Case cases[] = {
        {"collected", 8, [](Bones& f, BoneScript& a) { f.player->CollectBone(a); }},
        // The pool hands the bone out again for a new brick while it flies.
        {"handed out again", 9,
         [](Bones&, BoneScript& a) {
             a.SetActive(true);
             a.SetPosition({-30, 1, 0});
         }},
        // A bone of a scene that is going away.
        {"destroyed", 9,
         [](Bones& f, BoneScript& a) {
             f.engine.Destroy(&a.gameObject());
             f.engine.RunFrame(kStep);
         }},
        // Switched off around it, as a scene teardown does; the next scene's start clears.
        {"abandoned and cleared", 9,
         [](Bones&, BoneScript& a) {
             a.gameObject().SetActive(false);
             EXPECT_EQ(BoneScript::MovingCount(), 1); // still listed: only the clear frees it
             BoneScript::ClearMoveBones();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        save().bones1 = c.inBag;
        BoneScript* a = Lay({3, 0, 0});
        ASSERT_TRUE(PulledWithin(a, 1));
        c.end(*this, *a);
        EXPECT_EQ(BoneScript::MovingCount(), 0);
        BoneScript* b = Lay({-3, 0, 0});
        EXPECT_TRUE(PulledWithin(b, 1));
        b->SetActive(false);
    }
}

TEST(BonePool, HandsOutItsBonesInRotation) {
    DiggingFixture f(0, 1000, 5);
    ASSERT_EQ(f.pool->pool.size(), 5u);
    std::set<BoneScript*> seen;
    for (const auto& b : f.pool->pool) {
        EXPECT_FALSE(b->gameObject().activeSelf());
        EXPECT_EQ(b->gameObject().parent(), &f.pool->gameObject());
        EXPECT_EQ(b->boneID, f.workPlace->boneID);
        EXPECT_EQ(b->gameObject().GetComponentInChildren<platform::MeshRenderer>()->material,
                  f.boneMat);
    }
    for (int i = 0; i < 5; ++i)
        seen.insert(f.pool->GetBone());
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(f.pool->GetBone(), f.pool->pool[0].Get());
    EXPECT_EQ(f.pool->index, 6);
}

// A bone still out (lying in the pit, flying) is passed over while a free one waits, so it is
// not snatched from under a worker; with all out, the rotation takes the next one over.
TEST(BonePool, PassesOverBonesStillOut) {
    DiggingFixture f(0, 1000, 3);
    std::vector<BoneScript*> b;
    for (const auto& bone : f.pool->pool)
        b.push_back(bone.Get());
    f.pool->GetBone()->SetActive(true); // b[0] lies in the pit
    EXPECT_EQ(f.pool->GetBone(), b[1]);
    b[1]->SetActive(true);
    EXPECT_EQ(f.pool->GetBone(), b[2]);
    b[2]->SetActive(true);
    EXPECT_EQ(f.pool->takenOver, 0) << "free ones were there";
    EXPECT_EQ(f.pool->GetBone(), b[0]) << "all out: the next in rotation";
    EXPECT_EQ(f.pool->takenOver, 1) << "the bone lying there is gone";
    b[1]->SetActive(false); // collected
    EXPECT_EQ(f.pool->GetBone(), b[1]);
    EXPECT_EQ(f.pool->index, 5);
    EXPECT_EQ(f.pool->takenOver, 1);
}

TEST(CurveManager, QuadraticBezierWithTheParameterClamped) {
    const glm::vec3 a{0, 0, 0}, b{2, 4, 0}, c{4, 0, 2};
    const struct {
        float t;
        glm::vec3 expected;
    } cases[] = {{0, a}, {1, c}, {0.5f, {2, 2, 0.5f}}, {0.25f, {1, 1.5f, 0.125f}}, {-1, a}, {3, c}};
    for (const auto& k : cases)
        EXPECT_NEAR(glm::distance(CurveManager::Curve(a, b, c, k.t), k.expected), 0.0f, 1e-5f)
            << "t " << k.t;
}

} // namespace
