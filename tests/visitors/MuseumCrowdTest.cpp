#include "economy/GameManager.h"
#include "museum/WorkPlace.h"
#include "platform/navigation/NavMeshAgent.h"
#include "tests/scenario/GameFixture.h"
#include "visitors/AiController.h"
#include "visitors/AiManager.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

using Walk = AiController::State;

struct MuseumCrowd : testing_support::GameFixture, ::testing::Test {};

// The shipped museum at its last level with all 18 visitors about, for three game minutes:
// they come in through the door, walk between the exhibits' points, out and back in again.
// Nobody walks through anybody (two radii of 0.3 apart, give or take a push), every visitor
// keeps reaching its points, and no walk outlasts the longest way round the hall. Visitors
// that pop up together at an exit are put on the floor on top of each other and pushed apart
// by the crowd, so a visitor counts a second after it is put on the floor.
TEST_F(MuseumCrowd, EighteenVisitorsKeepApartAndKeepReachingTheirPoints) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(GameManager::instance && GameManager::instance->workplaceNormal);
    AiManager* manager = engine().FindObjectOfType<AiManager>();
    ASSERT_NE(manager, nullptr);
    for (const auto& stand : GameManager::instance->workplaceNormal->dinoStands)
        if (stand) stand->gameObject().SetActive(true);
    const size_t count = manager->visitors.size();
    ASSERT_EQ(count, 18u);
    for (size_t i = 0; i < count; ++i)
        manager->ActiveNew(false);

    std::vector<double> walkingSince(count, -1), onFloorSince(count, -1);
    std::vector<int> arrivals(count, 0);
    double longestWalk = 0, closest = 1e9;
    for (int frame = 0; frame < 180 * 60; ++frame) {
        Step();
        const double t = now();
        std::vector<glm::vec2> about;
        for (size_t i = 0; i < count; ++i) {
            const AiController& v = *manager->visitors[i];
            const Walk s = v.state();
            const bool walking = s == Walk::Walking || s == Walk::Exiting;
            double& since = walkingSince[i];
            if (walking && since < 0) since = t;
            if (!walking && since >= 0) {
                arrivals[i] += s != Walk::Gone;
                since = -1;
            }
            if (since >= 0) longestWalk = std::max(longestWalk, t - since);
            const auto* agent = v.gameObject().GetComponent<platform::NavMeshAgent>();
            const bool onFloor = agent && agent->onFloor() && s != Walk::Gone;
            if (!onFloor) onFloorSince[i] = -1;
            if (onFloor && onFloorSince[i] < 0) onFloorSince[i] = t;
            const glm::vec3 p = v.transform().position();
            if (onFloor && t - onFloorSince[i] > 1) about.push_back({p.x, p.z});
        }
        for (size_t i = 0; i < about.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                closest = std::min(closest, double(glm::distance(about[i], about[j])));
    }
    EXPECT_GT(closest, 0.45) << "two visitors walked into each other";
    EXPECT_LT(longestWalk, 40.0) << "a visitor was left walking";
    EXPECT_GE(*std::min_element(arrivals.begin(), arrivals.end()), 4)
        << "every visitor keeps reaching its points";
    EXPECT_GT(std::accumulate(arrivals.begin(), arrivals.end(), 0), 120);
}

} // namespace
