#include "player/DirectionPoint.h"
#include "platform/core/Engine.h"
#include <gtest/gtest.h>

namespace {

using Status = PlayerScript::Status;

struct Points {
    platform::Engine engine;
    Points() { platform::RunReset::All(); }
    ~Points() { platform::RunReset::All(); }
    DirectionPoint* Add(const char* name, Status status, bool active = true) {
        platform::GameObject* o = engine.CreateObject(name, nullptr, false);
        o->AddComponent<DirectionPoint>()->status = status;
        o->SetActive(active);
        return o->GetComponent<DirectionPoint>();
    }
};

// Each status has its own slot, held by the point enabled last; a point switched off leaves its
// slot empty, even when it was not the one holding it.
TEST(DirectionPoint, TheLastEnabledHoldsItsSlotAndADisabledOneEmptiesIt) {
    Points f;
    DirectionPoint* pit = f.Add("Pit", Status::Workplace);
    DirectionPoint* top = f.Add("Top", Status::Ladder);
    DirectionPoint* door = f.Add("Door", Status::Ground);
    DirectionPoint* stand = f.Add("Stand", Status::Museum);
    EXPECT_EQ(DirectionPoint::workplace.Get(), pit);
    EXPECT_EQ(DirectionPoint::ladderTop.Get(), top);
    EXPECT_EQ(DirectionPoint::museum.Get(), door);
    EXPECT_EQ(DirectionPoint::end.Get(), stand);

    DirectionPoint* later = f.Add("Customer", Status::Ground);
    EXPECT_EQ(DirectionPoint::museum.Get(), later);
    door->gameObject().SetActive(false);
    EXPECT_FALSE(DirectionPoint::museum) << "the older point's disabling empties the slot";
    EXPECT_EQ(DirectionPoint::end.Get(), stand) << "other slots keep their points";

    door->gameObject().SetActive(true);
    EXPECT_EQ(DirectionPoint::museum.Get(), door);
    stand->SetEnabled(false); // a component switched off alone counts too
    EXPECT_FALSE(DirectionPoint::end);
    f.engine.Destroy(&top->gameObject());
    f.engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(DirectionPoint::ladderTop) << "a destroyed point leaves no slot behind";
}

} // namespace
