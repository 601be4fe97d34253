#include "presentation/GuideLine.h"
#include "player/DirectionPoint.h"
#include "tests/player/PlayerFixture.h"
#include <gtest/gtest.h>

namespace {

using Status = PlayerScript::Status;
using V = std::vector<glm::vec3>;

constexpr glm::vec3 kPlayer{0, 0, -7}, kPit{0, -4, 3}, kTop{0, 0, 3}, kDoor{0, 0, 6},
    kStand{2, 0, 10}, up{0, 1, 0}, back{0, 0, -1};

// The player, the two tutorial markers, a direction point at each place of the route and the
// guide line, which only runs while one of the markers is on.
struct GuideFixture : testing_support::PlayerFixture {
    SplineManager* guide = nullptr;
    GuideStrip* strip = nullptr;
    std::map<Status, DirectionPoint*> points;

    GuideFixture() {
        platform::RunReset::All();
        gm->objCustomorTut = engine.CreateObject("CustomerTut", nullptr, false);
        for (auto [status, at] : {std::pair{Status::Workplace, kPit},
                                  {Status::Ladder, kTop},
                                  {Status::Ground, kDoor},
                                  {Status::Museum, kStand}}) {
            platform::GameObject* o = engine.CreateObject("Point", nullptr, false);
            o->transform.localPosition = at;
            points[status] = o->AddComponent<DirectionPoint>();
            points[status]->status = status;
            o->SetActive(true);
        }
        strip = gm->spline->AddComponent<GuideStrip>();
        strip->material = platform::MakeMaterial("guide", glm::vec4(1));
        guide = gm->spline->AddComponent<SplineManager>();
        guide->spline = strip;
        gm->spline->SetActive(true);
        Frames(1); // the player starts, on the ground
        Place(kPlayer);
    }
    // What the line should be: from where the player stands, along `ahead`.
    V From(const V& ahead) const {
        V all{player->transform().position()};
        all.insert(all.end(), ahead.begin(), ahead.end());
        return all;
    }
    ~GuideFixture() { platform::RunReset::All(); }
    void Tutorial(bool firstDino) {
        gm->objFirstDinoTut->SetActive(firstDino);
        gm->objCustomorTut->SetActive(!firstDino);
    }
};

// The line runs from the player along what his status still has ahead in each tutorial, 0.15
// above every waypoint; it faces out of the pit's wall where it climbs to the ladder.
TEST(GuideLine, WaypointsFollowThePlayersStatusAndTutorial) {
    const struct {
        Status status;
        bool firstDino;
        V ahead, normals;
    } cases[] = {
        {Status::Workplace, true, {kPit, kTop, kDoor, kStand}, {up, back, up, up, up}},
        {Status::Workplace, false, {kPit, kTop, kDoor}, {up, back, up, up}},
        {Status::Ladder, true, {kTop, kDoor, kStand}, {back, up, up, up}},
        {Status::Ladder, false, {kTop, kDoor}, {back, up, up}},
        {Status::Ground, true, {kDoor, kStand}, {up, up, up}},
        {Status::Ground, false, {kDoor}, {up, up}},
        {Status::Museum, true, {kStand}, {up, up}},
        {Status::Museum, false, {kStand, kDoor}, {up, up, up}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << int(c.status) << (c.firstDino ? " dino" : " customer"));
        GuideFixture f;
        f.Tutorial(c.firstDino);
        f.player->status = c.status;
        f.Frames(1);
        const V waypoints = f.From(c.ahead);
        EXPECT_EQ(f.guide->DirectionList(), waypoints);
        EXPECT_EQ(f.guide->NormalList(), c.normals);
        const auto& handed = f.strip->Points();
        ASSERT_EQ(handed.size(), waypoints.size());
        for (size_t i = 0; i < handed.size(); ++i) {
            EXPECT_EQ(handed[i].position, waypoints[i] + glm::vec3(0, 0.15f, 0));
            EXPECT_EQ(handed[i].normal, c.normals[i]);
        }
        EXPECT_GT(f.strip->TilesShown(), 0);
    }
}

// A place whose point is switched off drops out of the line; the rest keep their order.
TEST(GuideLine, AnEmptySlotIsSkipped) {
    GuideFixture f;
    f.Tutorial(true);
    f.player->status = Status::Workplace;
    f.points[Status::Ladder]->gameObject().SetActive(false);
    f.Frames(1);
    EXPECT_EQ(f.guide->DirectionList(), f.From({kPit, kDoor, kStand}));
    EXPECT_EQ(f.guide->NormalList(), (V{up, back, up, up}));
}

// The texture moves on by moveSpeed per second along the strip, and neither it nor the line
// changes while no tutorial marker is on.
TEST(GuideLine, TheTextureScrollsOnlyWhileATutorialRuns) {
    GuideFixture f;
    f.Tutorial(true);
    f.player->status = Status::Ground;
    f.Frames(60);
    EXPECT_NEAR(f.strip->TextureOffset().y, 5, 1e-3);
    EXPECT_EQ(f.strip->TextureOffset().x, 0);
    EXPECT_EQ(f.strip->material->textureOffset, glm::vec2(f.strip->TextureOffset().y, 0));

    f.gm->objFirstDinoTut->SetActive(false);
    const glm::vec3 start = f.strip->Points().front().position;
    f.Place({5, 0, 0});
    f.Frames(30);
    EXPECT_NEAR(f.strip->TextureOffset().y, 5, 1e-3);
    EXPECT_EQ(f.strip->Points().front().position, start);
}

// Tiles of one texture repeat follow the line from the player to the goal, lying on the
// ground, the last ending at the goal.
TEST(GuideLine, TheStripLiesAlongTheLine) {
    GuideFixture f;
    f.Tutorial(false);
    f.player->status = Status::Ground;
    f.Frames(1); // a straight line 13 long, from the player north to the door
    ASSERT_EQ(f.strip->TilesShown(), 13);
    const auto& tiles = f.gm->spline->children();
    for (int i = 0; i < 13; ++i) {
        const platform::Transform& t = tiles[size_t(i)]->transform;
        EXPECT_NEAR(t.localPosition->z, -7 + 0.5f + float(i), 1e-3) << i;
        EXPECT_NEAR(t.localPosition->y, 0.15f, 0.03f) << "the player stands a little higher";
        EXPECT_NEAR(t.localScale->z, 1, 1e-3);
        const glm::vec3 normal = t.localRotation * glm::vec3(0, 1, 0);
        EXPECT_NEAR(normal.y, 1, 1e-4) << "flat on the ground";
    }
}

} // namespace
