#include "platform/navigation/NavMeshAgent.h"
#include "tests/visitors/VisitorFixture.h"
#include "ui/AnimationPopup.h"
#include <set>

namespace {

using State = AiController::State;
using testing_support::VisitorFixture;

// A finished stand activates the next visitor: at once during play; while the saved game is
// restored, two seconds apart with the first at once. Past the last visitor nobody more.
TEST(AiManager, ActivatesOneVisitorPerFinishedStand) {
    struct Case {
        bool restoring;
        std::vector<double> appearsAt; // seconds after the calls, per visitor
    };
    for (const Case& c : {Case{false, {0, 0, 0}}, Case{true, {0, 2, 4}}}) {
        VisitorFixture f({.visitors = 3, .activate = false});
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(f.Visitor(i).gameObject().activeSelf()) << "off until its stand is done";
        for (int i = 0; i < 4; ++i)
            f.manager->ActiveNew(c.restoring);
        EXPECT_EQ(f.manager->visitorIndex, 3) << "a fourth stand finds no visitor left";
        std::vector<double> seen(3, -1);
        const double start = f.engine.time.time;
        for (int frame = 0; frame < 6 * 60; ++frame) {
            for (int i = 0; i < 3; ++i)
                if (seen[size_t(i)] < 0 && f.Visitor(i).gameObject().activeSelf())
                    seen[size_t(i)] = f.engine.time.time - start;
            f.Frames(1);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(seen[size_t(i)], c.appearsAt[size_t(i)], 1.5 * VisitorFixture::kFrame)
                << "visitor " << i << (c.restoring ? " restoring" : " in play");
    }
}

// The round of one visitor: a second standing with its agent off, the walk to a point, the
// turn to the exhibit (level, in half a second), `wait` seconds looking, then another point.
TEST(AiController, StandsASecondThenWalksLooksForItsWaitAndMovesOn) {
    VisitorFixture f({.waits = {3}});
    AiController& v = f.Visitor(0);
    auto* agent = v.gameObject().GetComponent<platform::NavMeshAgent>();
    f.Frames(1);
    EXPECT_EQ(v.state(), State::Standing);
    EXPECT_FALSE(agent->enabled());
    f.Frames(57);
    EXPECT_EQ(v.state(), State::Standing) << "still inside its first second";
    EXPECT_EQ(v.currentPoint, -1);
    f.Frames(3);
    ASSERT_EQ(v.state(), State::Walking);
    EXPECT_TRUE(agent->enabled());
    const int first = v.currentPoint;
    ASSERT_GE(first, 0);
    EXPECT_EQ(f.points->points[size_t(first)].taken, &v);

    ASSERT_TRUE(f.RunUntil([&] { return v.state() == State::Looking; }, 10));
    const double stopped = f.engine.time.time;
    EXPECT_LT(glm::distance(v.transform().position(), v.targetPos), 0.5f);
    const glm::vec3 exhibit = f.points->points[size_t(first)].lookPoint->transform.position();
    f.Frames(31);
    glm::vec3 toExhibit = exhibit - v.transform().position();
    toExhibit.y = 0;
    const glm::vec3 facing = v.transform().forward();
    EXPECT_NEAR(facing.y, 0.0f, 1e-4f) << "the turn ignores the exhibit's height";
    EXPECT_GT(glm::dot(facing, glm::normalize(toExhibit)), 0.999f) << "facing it after 0.5 s";
    EXPECT_NEAR(f.engine.time.time - stopped, 0.5, 0.03);

    ASSERT_TRUE(f.RunUntil([&] { return v.state() == State::Walking; }, 5));
    EXPECT_NEAR(f.engine.time.time - stopped, 3.0, 1.5 * VisitorFixture::kFrame) << "its wait";
    EXPECT_NE(v.currentPoint, first) << "never the point it stands at";
    EXPECT_FALSE(f.points->points[size_t(first)].taken) << "the point left is free again";
}

// Five points, one of them hidden, and three visitors over a minute: a point has at most one
// holder and a holder one point, the hidden point is never chosen, and every new point differs
// from the one left.
TEST(AiController, VisitorsShareNoPointAndSkipHiddenOnes) {
    VisitorFixture f({.points = {{-6, 0, 2}, {-3, 0, 2}, {0, 0, 2}, {3, 0, 2}, {6, 0, 2}},
                      .visitors = 3,
                      .waits = {1, 2, 1}});
    f.points->points[2].tr->SetActive(false);
    std::vector<int> last(3, -1);
    int moves = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        f.Frames(1);
        std::set<int> held;
        for (int i = 0; i < 3; ++i) {
            const AiController& v = f.Visitor(i);
            if (v.currentPoint < 0) continue;
            ASSERT_NE(v.currentPoint, 2) << "hidden";
            ASSERT_TRUE(held.insert(v.currentPoint).second) << "shared at frame " << frame;
            ASSERT_EQ(f.points->points[size_t(v.currentPoint)].taken, &v);
            if (v.currentPoint != last[size_t(i)]) ++moves;
            last[size_t(i)] = v.currentPoint;
        }
        for (size_t p = 0; p < f.points->points.size(); ++p)
            if (const AiController* holder = f.points->points[p].taken.Get()) {
                ASSERT_EQ(holder->currentPoint, int(p));
            }
    }
    EXPECT_GT(moves, 20) << "they kept moving on";
}

// Sent out, a visitor gives its point up at once, walks to the exit, shrinks away, and is back
// 5 to 10 seconds later, growing back with its exit flag cleared.
TEST(AiController, SentOutItLeavesVanishesAndReturnsFiveToTenSecondsLater) {
    VisitorFixture f({.points = {{0, 0, 2}}, .visitors = 2, .waits = {2}});
    AiController& v = f.Visitor(0);
    AiController& other = f.Visitor(1);
    ASSERT_TRUE(f.RunUntil([&] { return v.currentPoint == 0 || other.currentPoint == 0; }, 3));
    AiController& holder = v.currentPoint == 0 ? v : other;
    AiController& waiting = v.currentPoint == 0 ? other : v;
    EXPECT_EQ(waiting.state(), State::Standing) << "no point free: it stands where it is";

    holder.Exit(VisitorFixture::kExit);
    EXPECT_TRUE(holder.exit);
    EXPECT_EQ(holder.currentPoint, -1);
    EXPECT_FALSE(f.points->points[0].taken) << "released at once";
    EXPECT_EQ(holder.state(), State::Exiting);
    ASSERT_TRUE(f.RunUntil([&] { return waiting.currentPoint == 0; }, 3))
        << "the freed point is taken at the next try, before the first has left";
    EXPECT_EQ(holder.state(), State::Exiting);

    ASSERT_TRUE(f.RunUntil([&] { return holder.state() == State::Gone; }, 20));
    const double vanished = f.engine.time.time;
    EXPECT_LT(glm::distance(holder.transform().position(), VisitorFixture::kExit), 0.5f);
    auto* popup = holder.gameObject().GetComponent<AnimationPopup>();
    f.Frames(30);
    EXPECT_EQ(holder.transform().localScale, glm::vec3(0.0f)) << "shrunk away";
    EXPECT_EQ(f.engine.navigation().agentCount(), 1) << "gone, it is in no one's way";
    ASSERT_TRUE(f.RunUntil([&] { return holder.state() != State::Gone; }, 11));
    const double away = f.engine.time.time - vanished;
    EXPECT_GE(away, 5.0);
    EXPECT_LE(away, 10.0 + 1.5 * VisitorFixture::kFrame);
    EXPECT_FALSE(holder.exit);
    EXPECT_TRUE(popup->startAnimation) << "growing back";
    EXPECT_EQ(holder.transform().rotation(), glm::quat(1, 0, 0, 0));
    f.Frames(60);
    EXPECT_EQ(f.engine.navigation().agentCount(), 2) << "back on the floor";
}

// Ten visitors among three stands' points, three points to a stand as in the museum, for a
// minute and a half: standing ones hold their place, so walkers must find their way past them.
// Nobody walks through another, and nobody is left walking for long: the longest walk, across
// the hall and round whoever stands in the way, takes about ten seconds.
TEST(AiController, ABusyHallsVisitorsKeepApartAndKeepReachingTheirPoints) {
    testing_support::VisitorLayout layout{.visitors = 8, .waits = {2, 3, 4}};
    layout.points.clear();
    for (float x : {-6.0f, -2.0f, 2.0f, 6.0f})
        for (glm::vec2 p : {glm::vec2(-0.9f, 0.6f), glm::vec2(0.9f, 0.6f), glm::vec2(0, 0)})
            layout.points.push_back({x + p.x, 0, p.y});
    VisitorFixture f(layout);
    std::vector<double> walkingSince(8, -1);
    double longestWalk = 0, closest = 1e9;
    int arrivals = 0;
    for (int frame = 0; frame < 90 * 60; ++frame) {
        f.Frames(1);
        const double now = f.engine.time.time;
        for (int i = 0; i < 8; ++i) {
            const bool walking = f.Visitor(i).state() == State::Walking;
            double& since = walkingSince[size_t(i)];
            if (walking && since < 0) since = now;
            if (!walking && since >= 0) {
                ++arrivals;
                since = -1;
            }
            if (since >= 0) longestWalk = std::max(longestWalk, now - since);
            for (int j = 0; j < i && now > 2; ++j)
                closest =
                    std::min(closest, double(glm::distance(f.Visitor(i).transform().position(),
                                                           f.Visitor(j).transform().position())));
        }
    }
    EXPECT_LT(longestWalk, 15.0);
    EXPECT_GT(closest, 0.45) << "two radii of 0.3 apart, give or take a push";
    EXPECT_GT(arrivals, 60) << "they kept moving on";
}

} // namespace

// A pick is the drawn index among the free, active points in array order (what the saved
// runs' visitor routes depend on); a destroyed holder frees its point, and with none free no
// number is drawn.
TEST(AiPoints, ARandomPickIsTheDrawnOneOfTheFreePointsInOrder) {
    VisitorFixture f(
        {.points = {{-6, 0, 2}, {-4, 0, 2}, {-2, 0, 2}, {0, 0, 2}, {2, 0, 2}, {4, 0, 2}},
         .visitors = 2,
         .waits = {1, 1},
         .activate = false});
    std::vector<AiPoints::Point>& pts = f.points->points;
    pts[1].Take(&f.Visitor(0));
    pts[3].tr->SetActive(false);
    pts[4].Take(&f.Visitor(1));
    f.engine.Destroy(&f.Visitor(1).gameObject());
    f.Frames(1);
    ASSERT_FALSE(pts[4].taken);

    const std::vector<int> freeOnes{0, 2, 4, 5};
    platform::Random replay = f.engine.random;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const AiPoints::Point* p = f.points->GetRandomPoint();
        ASSERT_NE(p, nullptr);
        const int expected = freeOnes[size_t(replay.Range(0, int(freeOnes.size())))];
        ASSERT_EQ(p - pts.data(), expected) << "draw " << i;
        seen.insert(expected);
    }
    EXPECT_EQ(seen.size(), freeOnes.size());

    for (int i : freeOnes)
        pts[size_t(i)].Take(&f.Visitor(0));
    EXPECT_EQ(f.points->GetRandomPoint(), nullptr);
    EXPECT_EQ(f.engine.random.NextU32(), replay.NextU32());
}
