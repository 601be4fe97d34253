#pragma once
#include "economy/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "scenes/Visitors.h"
#include "shell/Corv.h"
#include "visitors/AiController.h"
#include "visitors/AiManager.h"
#include "visitors/AiPoints.h"
#include "visitors/TicketManager.h"
#include <gtest/gtest.h>
#include <vector>

namespace testing_support {

// What a test's hall holds.
struct VisitorLayout {
    std::vector<glm::vec3> points{{-4, 0, 2}, {0, 0, 2}, {4, 0, 2}};
    int visitors = 1;
    std::vector<int> waits{3};
    bool activate = true; // the first stand finished during play, for each visitor
};

// A 16 × 10 hall: points of interest, each with its exhibit 1.5 units north of it and raised
// (so a turn that follows height shows), a ticket desk with one exit in the south-east corner,
// and visitors built as the game scene builds them, waiting in the south-west.
struct VisitorFixture {
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr glm::vec3 kExit{7, 0, -4};

    platform::Engine engine;
    GameManager* gm = nullptr;
    AiManager* manager = nullptr;
    AiPoints* points = nullptr;
    TicketManager* desk = nullptr;

    explicit VisitorFixture(const VisitorLayout& layout = {}) {
        Corvanth::Corv::Hide::ResetRun();
        Corvanth::Corv::SaveData = std::make_unique<Corvanth::SaveData>();
        platform::NavBakeInput hall;
        hall.floors.push_back({{0, 0, 0}, {16, 10}});
        hall.agentRadius = 0.3f;
        EXPECT_TRUE(engine.navigation().Bake(hall, nullptr));
        engine.RegisterScene(0, "Visitors", [&](platform::Engine& e) {
            gm = e.CreateObject("GameManager")->AddComponent<GameManager>();
            platform::GameObject* group = e.CreateObject("Visitors");
            points = group->AddComponent<AiPoints>();
            manager = group->AddComponent<AiManager>();
            manager->aiPoints = points;
            for (size_t i = 0; i < layout.points.size(); ++i) {
                platform::GameObject* at = e.CreateObject("Point " + std::to_string(i));
                at->transform.localPosition = layout.points[i];
                platform::GameObject* look = e.CreateObject("Look " + std::to_string(i));
                look->transform.localPosition = layout.points[i] + glm::vec3(0, 2, 1.5f);
                points->points.push_back({"p" + std::to_string(i), at, look, nullptr});
            }
            scenes::VisitorsTuning t;
            t.waits = layout.waits;
            for (int i = 0; i < layout.visitors; ++i)
                manager->visitors.push_back(scenes::BuildVisitor(
                    e, group, i, {-6 + 1.2f * float(i), 0, -3.5f}, t, *manager));
            desk = e.CreateObject("TicketDesk")->AddComponent<TicketManager>();
            platform::GameObject* exit = e.CreateObject("Exit", &desk->gameObject());
            exit->transform.localPosition = kExit;
            desk->exitPoint.push_back(exit);
        });
        engine.LoadScene(0);
        if (layout.activate)
            for (int i = 0; i < layout.visitors; ++i)
                manager->ActiveNew(false);
    }
    ~VisitorFixture() { Corvanth::Corv::Hide::ResetRun(); }

    AiController& Visitor(int i) { return *manager->visitors[size_t(i)].Get(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    // Steps until the condition holds; false after `limit` seconds.
    template <class F> bool RunUntil(F&& done, double limit) {
        for (int i = 0; i < int(limit / kFrame) && !done(); ++i)
            engine.RunFrame(kFrame);
        return done();
    }
    int money() const { return Corvanth::Corv::SaveData->currency; }
};

} // namespace testing_support
