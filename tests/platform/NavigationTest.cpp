/*
 * Tests agents walking on a baked floor, first through the navigation interface and then through
 * the component that ties an agent to an object. The floor must be baked before an agent is added;
 * after that an agent gets a destination and time is stepped. The interface names agents by the id
 * AddAgent returned and is stepped by hand, while the component tests let engine frames do it.
 * Positions are compared within tolerances, since agents brake and steer around things.
 */
#include "platform/navigation/Navigation.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/NavMeshAgent.h"
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A 20 × 10 hall with a 4 × 4 exhibit in its middle.
NavBakeInput Hall() {
    // Positions are centres: the floor spans x from -10 to 10 and z from -5 to 5, and the exhibit
    // covers -2 to 2 on both axes. That leaves a lane 3 wide on each long side, with its middle at
    // z = 3.5 or -3.5.
    NavBakeInput in;
    in.floors.push_back({{0, 0, 0}, {20, 10}});
    in.obstacles.push_back({{0, 1, 0}, {4, 2, 4}});
    return in;
}

bool InsideExhibit(glm::vec3 p, float radius) {
    // Half the radius is allowed for cutting corners. With 0.35, a centre within 2.175 of the
    // middle on both axes counts as inside.
    return std::abs(p.x) < 2 + radius * 0.5f && std::abs(p.z) < 2 + radius * 0.5f;
}

TEST(Navigation, WalksAroundWhatStandsOnTheFloorToItsDestination) {
    auto nav = MakeNavigation();
    std::string error;
    ASSERT_TRUE(nav->Bake(Hall(), &error)) << error;
    const int a = nav->AddAgent({-8, 0, 0}, {});
    ASSERT_GE(a, 0);
    // The straight line from x = -8 to 8 at z = 0 runs through the exhibit, so arriving proves a
    // detour. The 15 seconds below allow 30 units at speed 2, well over the 16 of the straight
    // line.
    ASSERT_TRUE(nav->SetDestination(a, {8, 0, 0}));
    float longest = 0;
    for (int i = 0; i < 60 * 15; ++i) {
        nav->Step(1.0f / 60);
        const glm::vec3 p = nav->Position(a);
        EXPECT_FALSE(InsideExhibit(p, 0.35f)) << p.x << ", " << p.z;
        longest = std::max(longest, glm::length(nav->Velocity(a)));
    }
    EXPECT_LT(glm::distance(nav->Position(a), glm::vec3(8, 0, 0)), 0.5f);
    EXPECT_LE(longest, 2.0f + 1e-3f) << "never faster than its speed";
    EXPECT_LT(glm::length(nav->Velocity(a)), 0.2f) << "arrived, it stands";
}

TEST(Navigation, AgentsKeepApartAndStopWhenTold) {
    auto nav = MakeNavigation();
    ASSERT_TRUE(nav->Bake(Hall(), nullptr));
    // Both start in the same lane and swap ends, so they meet head-on.
    const int a = nav->AddAgent({-8, 0, -3.5f}, {});
    const int b = nav->AddAgent({8, 0, -3.5f}, {});
    ASSERT_TRUE(nav->SetDestination(a, {8, 0, -3.5f}));
    ASSERT_TRUE(nav->SetDestination(b, {-8, 0, -3.5f}));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 12; ++i) {
        nav->Step(1.0f / 60);
        closest = std::min(closest, glm::distance(nav->Position(a), nav->Position(b)));
    }
    EXPECT_GT(closest, 0.5f) << "they pass each other, not through";
    EXPECT_LT(glm::distance(nav->Position(a), glm::vec3(8, 0, -3.5f)), 0.6f);

    ASSERT_TRUE(nav->SetDestination(a, {-8, 0, 3}));
    // Half a second of walking, so that the agent is moving when it is told to stop.
    for (int i = 0; i < 30; ++i)
        nav->Step(1.0f / 60);
    nav->Stop(a);
    const glm::vec3 held = nav->Position(a);
    for (int i = 0; i < 60; ++i)
        nav->Step(1.0f / 60);
    EXPECT_LT(glm::distance(nav->Position(a), held), 0.05f);
    EXPECT_EQ(nav->agentCount(), 2);
    nav->RemoveAgent(b);
    EXPECT_EQ(nav->agentCount(), 1);
    EXPECT_EQ(nav->Position(b), glm::vec3(0.0f)) << "a removed id reads as nothing";
}

// A standing agent is a fixed obstacle: walkers from both ends of its lane go around it to their
// destinations, and it neither gives way nor drifts.
TEST(Navigation, AStandingAgentHoldsItsPlaceWhileOthersWalkAroundIt) {
    auto nav = MakeNavigation();
    ASSERT_TRUE(nav->Bake(Hall(), nullptr));
    const int standing = nav->AddAgent({-8, 0, -3.5f}, {});
    ASSERT_TRUE(nav->SetDestination(standing, {-4, 0, -3.5f}));
    // Four units at speed 2 take about two seconds; four are given, so it has arrived before it is
    // stopped.
    for (int i = 0; i < 60 * 4; ++i)
        nav->Step(1.0f / 60);
    nav->Stop(standing);
    const glm::vec3 held = nav->Position(standing);
    ASSERT_LT(glm::distance(held, glm::vec3(-4, 0, -3.5f)), 0.5f);

    // Each walker's goal is the other's start, and the standing agent at x = -4 is on the line
    // between them.
    const glm::vec3 from[2] = {{-8, 0, -3.5f}, {1, 0, -3.5f}};
    int walkers[2];
    for (int k = 0; k < 2; ++k) {
        walkers[k] = nav->AddAgent(from[k], {});
        ASSERT_TRUE(nav->SetDestination(walkers[k], from[1 - k]));
    }
    float closest = 1e9f, drift = 0;
    for (int i = 0; i < 60 * 10; ++i) {
        nav->Step(1.0f / 60);
        drift = std::max(drift, glm::distance(nav->Position(standing), held));
        // Exactly zero, not just small: an agent that is pushed aside would show some speed here.
        EXPECT_EQ(nav->Velocity(standing), glm::vec3(0.0f));
        for (int w : walkers)
            closest = std::min(closest, glm::distance(nav->Position(w), held));
    }
    EXPECT_LT(drift, 1e-4f);
    EXPECT_GT(closest, 0.55f) << "they pass it, not through it";
    for (int k = 0; k < 2; ++k)
        EXPECT_LT(glm::distance(nav->Position(walkers[k]), from[1 - k]), 0.5f) << "walker " << k;
}

// The crowd moves at 15 Hz whatever the frame rate: stepped by 60 Hz frames it walks exactly as
// stepped by 15 Hz ones, and on the frames between its steps positions glide, interpolated,
// while the velocity holds. Stopped between two steps, an agent stands where it was seen.
TEST(Navigation, TheCrowdStepsAt15HzAndPositionsGlideBetweenItsSteps) {
    // Sixty frames a second over 15 steps a second. The check on kStep comes first because the
    // loop below relies on this ratio.
    constexpr int kFramesPerStep = 4;
    ASSERT_EQ(NavCrowdClock::kStep, 1.0f / 15);
    auto at60 = MakeNavigation(), at15 = MakeNavigation();
    ASSERT_TRUE(at60->Bake(Hall(), nullptr));
    ASSERT_TRUE(at15->Bake(Hall(), nullptr));
    const int a = at60->AddAgent({-8, 0, -3.5f}, {}), b = at15->AddAgent({-8, 0, -3.5f}, {});
    ASSERT_TRUE(at60->SetDestination(a, {8, 0, -3.5f}));
    ASSERT_TRUE(at15->SetDestination(b, {8, 0, -3.5f}));
    glm::vec3 last = at60->Position(a);
    int glides = 0;
    for (int frame = 1; frame <= 60 * 3; ++frame) {
        const glm::vec3 velocity = at60->Velocity(a);
        at60->Step(1.0f / 60);
        const glm::vec3 p = at60->Position(a);
        // Frames 1, 2 and 3 fall between crowd steps and frame 4 is one. Over 180 frames that
        // makes 135 in between, of which at least 120 must show progress in x, and 45 steps for
        // the other crowd.
        if (frame % kFramesPerStep) {
            EXPECT_EQ(at60->Velocity(a), velocity) << "no crowd step at frame " << frame;
            glides += p.x > last.x;
        } else {
            at15->Step(NavCrowdClock::kStep);
            EXPECT_LT(glm::distance(p, at15->Position(b)), 1e-5f) << "frame " << frame;
            EXPECT_LT(glm::distance(at60->Velocity(a), at15->Velocity(b)), 1e-5f);
        }
        last = p;
    }
    EXPECT_GT(last.x, -4.0f) << "it walked";
    EXPECT_GE(glides, 120) << "it moves on the frames between crowd steps too";

    at60->Step(1.0f / 60); // half-way to the next crowd step
    at60->Step(1.0f / 60);
    const glm::vec3 seen = at60->Position(a);
    // The seen position is an interpolated one that matches no crowd step. Stopping must keep it
    // and not jump to the step before or after.
    at60->Stop(a);
    EXPECT_LT(glm::distance(at60->Position(a), seen), 1e-4f) << "no jump when it stops";
    for (int i = 0; i < 60; ++i)
        at60->Step(1.0f / 60);
    EXPECT_LT(glm::distance(at60->Position(a), seen), 0.05f);
}

TEST(Navigation, RefusesWhatIsOffTheFloor) {
    auto nav = MakeNavigation();
    std::string error;
    EXPECT_FALSE(nav->Bake({}, &error));
    EXPECT_EQ(error, "no floor to bake");
    NavBakeInput field;
    field.floors.push_back({{0, 0, 0}, {400, 400}}); // 2,667 cells a side at 0.15 m
    EXPECT_FALSE(nav->Bake(field, &error));
    EXPECT_EQ(error, "the floor is too large to bake");
    // The refused bakes leave no floor behind, so there is nowhere to put an agent.
    EXPECT_EQ(nav->AddAgent({0, 0, 0}, {}), -1) << "nothing baked";
    ASSERT_TRUE(nav->Bake(Hall(), nullptr));
    EXPECT_EQ(nav->AddAgent({100, 0, 100}, {}), -1);
    const int a = nav->AddAgent({-8, 0, 0}, {});
    EXPECT_FALSE(nav->SetDestination(a, {100, 0, 100}));
    // An id that was never handed out is refused, not taken for another agent.
    EXPECT_FALSE(nav->SetDestination(a + 7, {8, 0, 0}));

    // A destination found on one floor is looked up again on the next.
    ASSERT_TRUE(nav->SetDestination(a, {8, 0, 0}));
    NavBakeInput elsewhere;
    // This floor spans x from 45 to 55, so the point at x = 8 that was just accepted is no longer
    // on any floor.
    elsewhere.floors.push_back({{50, 0, 0}, {10, 10}});
    ASSERT_TRUE(nav->Bake(elsewhere, nullptr));
    const int b = nav->AddAgent({50, 0, 0}, {});
    ASSERT_GE(b, 0);
    EXPECT_FALSE(nav->SetDestination(b, {8, 0, 0})) << "the old floor's point is gone";
    EXPECT_TRUE(nav->SetDestination(b, {52, 0, 0}));
}

// The component: on the floor while enabled, its object following it; stopped and released.
TEST(NavMeshAgent, ItsObjectFollowsTheAgentWhileEnabled) {
    Engine engine;
    ASSERT_TRUE(engine.navigation().Bake(Hall(), nullptr));
    GameObject* walker = engine.CreateObject("Visitor");
    // Set before the component is added, because attaching it to an active object enables it at
    // once and the agent is placed where the object stands.
    walker->transform.localPosition = {-8, 0, 3};
    auto* agent = walker->AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->onFloor());
    EXPECT_TRUE(agent->SetDestination({8, 0, 3}));
    for (int i = 0; i < 60; ++i)
        engine.RunFrame(1.0 / 60);
    const float x = walker->transform.position().x;
    EXPECT_GT(x, -7.0f);
    agent->SetStopped(true);
    for (int i = 0; i < 60; ++i)
        engine.RunFrame(1.0 / 60);
    EXPECT_NEAR(walker->transform.position().x, x, 0.2f) << "stops within its braking";
    const float stoppedAt = walker->transform.position().x;
    // The destination is not given again: lifting the stop is enough for the agent to walk on.
    agent->SetStopped(false);
    for (int i = 0; i < 60 * 10; ++i)
        engine.RunFrame(1.0 / 60);
    EXPECT_GT(walker->transform.position().x, stoppedAt + 5);
    // Switching the object off also disables the component, which must take its agent out of the
    // crowd.
    walker->SetActive(false);
    EXPECT_EQ(engine.navigation().agentCount(), 0);
    walker->SetActive(true);
    EXPECT_EQ(engine.navigation().agentCount(), 1) << "back on the floor where it stood";
}

// A walker faces the way it walks, level, and turns round when sent back the way it came.
TEST(NavMeshAgent, TurnsToFaceTheWayItWalks) {
    Engine engine;
    ASSERT_TRUE(engine.navigation().Bake(Hall(), nullptr));
    GameObject* walker = engine.CreateObject("Visitor");
    walker->transform.localPosition = {-8, 0, 3};
    auto* agent = walker->AddComponent<NavMeshAgent>();
    // The cosine of the angle between the forward direction and the given way. Above 0.99 means
    // within about 8 degrees.
    const auto facing = [&](glm::vec3 way) { return glm::dot(walker->transform.forward(), way); };
    ASSERT_TRUE(agent->SetDestination({8, 0, 3}));
    for (int i = 0; i < 60; ++i)
        engine.RunFrame(1.0 / 60);
    EXPECT_GT(facing({1, 0, 0}), 0.99f);
    // An up vector with y near 1 shows that the walker turned about the vertical and did not tilt.
    EXPECT_NEAR(walker->transform.up().y, 1.0f, 1e-5f);
    ASSERT_TRUE(agent->SetDestination({-8, 0, 3}));
    for (int i = 0; i < 60; ++i)
        engine.RunFrame(1.0 / 60);
    EXPECT_GT(facing({-1, 0, 0}), 0.99f);
    EXPECT_NEAR(walker->transform.up().y, 1.0f, 1e-5f);
}

} // namespace
