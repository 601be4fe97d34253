/*
 * Checks the timed and computed parts of the presentation: the queue of camera shots, the field of
 * view fitted to the screen, the pool of floating numbers, the pop-up text and the facing of
 * labels. Timed cases step the engine at 60 frames a second and compare against values worked out
 * from the durations and curves. Several objects are made switched off, given their fields and
 * only then switched on, so that the fields are in place when their set-up runs.
 */
#include "presentation/CameraManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "presentation/CameraVirtualAndNormalFOV.h"
#include "presentation/DamageIndicator.h"
#include "presentation/FeedbackScript.h"
#include "tests/platform/EngineFixture.h"
#include <gtest/gtest.h>

using testing_support::EngineFixture;

namespace {

// The log comes first: it outlives the engine, whose quit still records.
struct Director : testing_support::LogHolder, EngineFixture {
    // The initialiser can use the engine because base classes are constructed before members.
    CameraManager* director = engine.CreateObject("Director")->AddComponent<CameraManager>();
    platform::GameObject* Cam(const char* name) {
        // Cameras start switched off, so one that is on in a test was switched on by the queue.
        return engine.CreateObject(name, nullptr, false);
    }
    // Logs "<name> start" / "<name> end" with which cameras are on at that moment.
    CameraManager::Action Note(std::string what, std::vector<platform::GameObject*> cams) {
        // The name and camera list are copied, but the fixture is held by pointer, so it must
        // outlive every queued action. Camera states are read when the action runs, not when it is
        // queued.
        return [this, what, cams] {
            std::string on;
            for (platform::GameObject* c : cams)
                if (c->activeSelf()) on += " " + c->name;
            log.push_back(what + " |" + on);
        };
    }
};

// Shots follow each other in the order queued, each for its own time; an end action runs with
// its camera already off and before the next one is on.
TEST(CameraManager, ShowsShotsInOrderWithTheirStartAndEndActions) {
    Director f;
    platform::GameObject *a = f.Cam("A"), *b = f.Cam("B"), *c = f.Cam("C");
    const std::vector<platform::GameObject*> all{a, b, c};
    // The end action comes before the start action in the argument list, the reverse of the order
    // in which they run.
    f.director->AddToQueue(a, 0.5f, f.Note("A end", all), f.Note("A start", all));
    f.director->AddToQueue(b, 0.25f, f.Note("B end", all), f.Note("B start", all));
    f.director->AddToQueue(c, 0.0f, f.Note("C end", all), f.Note("C start", all));
    EXPECT_FALSE(a->activeSelf()) << "appending switches nothing on";
    EXPECT_TRUE(f.director->Queue());
    std::vector<int> ends; // frames at which each shot ended
    // The frame limit keeps a queue that never empties from hanging the test; the three shots need
    // 46 frames.
    for (int frame = 1; frame <= 60 && f.director->Queue(); ++frame) {
        // Entries past the old log size were written during this frame, which ties each end to its
        // frame number.
        const size_t before = f.log.size();
        f.Frames(1);
        for (size_t i = before; i < f.log.size(); ++i)
            if (f.log[i].find(" end") != std::string::npos) ends.push_back(frame);
    }
    EXPECT_EQ(f.log, (std::vector<std::string>{"A start | A", "A end |", "B start | B", "B end |",
                                               "C start | C", "C end |"}));
    // A counts the frame it went on in (30 frames); B starts counting on the frame after (15);
    // a 0 s shot starts and ends in one frame, the frame after B ended.
    EXPECT_EQ(ends, (std::vector<int>{30, 45, 46}));
    EXPECT_FALSE(f.director->Queue());
    for (auto* cam : all)
        EXPECT_FALSE(cam->activeSelf());
}

TEST(CameraManager, TheSameCameraTwiceGoesOffAndOnAgainAndAnEndActionCanQueueTheNextShot) {
    Director f;
    platform::GameObject *a = f.Cam("A"), *b = f.Cam("B");
    int offs = 0;
    // Counts how often the camera goes off. The component also writes to the shared log, so the
    // check further down drops entries holding a dot and keeps the test's own notes.
    a->AddComponent<testing_support::Scripted>(f.log, "a")->onDisable = [&](auto&) { ++offs; };
    f.director->AddToQueue(a, 0.1f, {}, f.Note("first", {a}));
    f.director->AddToQueue(
        a, 0.1f,
        [&] {
            // The ended shot is out of the queue already; one appended here runs next.
            f.log.push_back(f.director->Queue() ? "more" : "last");
            f.director->AddToQueue(b, 0.1f, {}, f.Note("follow-up", {a, b}));
        },
        f.Note("second", {a}));
    // Three shots of 0.1 seconds take about 18 frames, so 30 leave room for the one queued from
    // the end action.
    f.Frames(30);
    std::vector<std::string> notes;
    for (const auto& line : f.log)
        if (line.find('.') == std::string::npos) notes.push_back(line);
    EXPECT_EQ(notes,
              (std::vector<std::string>{"first | A", "second | A", "last", "follow-up | B"}));
    EXPECT_EQ(offs, 2) << "switched off between the two shots and at the end";
}

TEST(CameraManager, AShotWithoutItsCameraStillRunsItsActionsOnce) {
    Director f;
    int starts = 0, ends = 0;
    // A null camera must not stall the queue. The shot still takes its 0.2 seconds, well within
    // the 30 frames, and then leaves.
    f.director->AddToQueue(
        nullptr, 0.2f, [&] { ++ends; }, [&] { ++starts; });
    f.Frames(30);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(f.director->Queue());
}

TEST(CameraVirtualAndNormalFOV, KeepsTheHorizontalViewOnNarrowScreensAndTheVerticalOnWide) {
    // The vertical angle is 2 * atan(tan(horizontal / 2) / aspect), but not below 60. At 0.5625
    // the horizontal 35.98 gives exactly 60; at 0.45 it is 2 * atan(0.3248 / 0.45), about 71.6; on
    // wider screens the formula would fall under 60, which is held.
    const std::pair<float, float> cases[] = {
        {0.5625f, 60}, {0.75f, 60}, {1.5f, 60}, {0.45f, 71.6f}};
    for (const auto& [aspect, vertical] : cases)
        EXPECT_NEAR(CameraVirtualAndNormalFOV::VerticalFOV(35.98339f, 0.5625f, aspect), vertical,
                    0.05f)
            << aspect;
    EngineFixture f;
    auto* lens = f.engine.CreateObject("Main", nullptr, false)->AddComponent<platform::Camera>();
    // 450 / 1000 is the 0.45 aspect of the last case above, so the same 71.6 is expected from the
    // component.
    lens->canvasSize = {450, 1000};
    lens->gameObject().SetActive(true);
    platform::GameObject* shot = f.engine.CreateObject("Shot", nullptr, false);
    auto* vcam = shot->AddComponent<platform::VirtualCamera>();
    shot->AddComponent<CameraVirtualAndNormalFOV>()->isVirtualCamera = true;
    shot->SetActive(true);
    EXPECT_NEAR(vcam->fieldOfView, 71.6f, 0.05f);
    EXPECT_EQ(lens->fieldOfView, 60) << "only the virtual camera is fitted";
}

// The eleventh number of a pool of ten takes over the first, at its new place; a text runs
// until both curves have passed their last keys.
TEST(DamageIndicator, ReusesTheOldestTextOfItsPool) {
    EngineFixture f;
    auto* numbers =
        f.engine.CreateObject("Numbers", nullptr, false)->AddComponent<DamageIndicator>();
    numbers->speed = 2;
    // Speed multiplies curve time. The move curve ends last, at 1, so a text lives 1 / 2 = 0.5
    // seconds or 30 frames; the scale curve is over after half of that.
    numbers->moveCurve = platform::Curve::Linear({{0, 0}, {1, 2}});
    numbers->scaleCurve = platform::Curve::Linear({{0, 1}, {0.5f, 1}});
    numbers->colors = {{"White", DamageIndicator::ColorType::White, glm::vec4(1)},
                       {"Green", DamageIndicator::ColorType::Green, {0, 1, 0, 1}}};
    // Builds one pool entry, with the script on the root and the text on a child. The pool is
    // filled to ten before anything is shown.
    numbers->prefText = [](platform::Engine& e) {
        platform::GameObject* o = e.CreateObject("Floating");
        o->AddComponent<DamageTextScript>();
        e.CreateObject("Text", o)->AddComponent<platform::Text>();
        return o;
    };
    numbers->gameObject().SetActive(true);
    f.Frames(1);
    ASSERT_EQ(numbers->damageTexts.size(), 10u);
    // Numbers 0 to 9 fill the ten slots and number 10 wraps round to slot 0, so slot 0 reads "+10"
    // while slot 1 keeps "+1".
    for (int i = 0; i < 11; ++i)
        numbers->Show({float(i), 0, 0}, "+" + std::to_string(i), DamageIndicator::ColorType::Green);
    const DamageTextScript& first = *numbers->damageTexts[0];
    EXPECT_EQ(first.txt->text, "+10");
    EXPECT_EQ(first.transform().position().x, 10);
    EXPECT_EQ(first.txt->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(numbers->damageTexts[1]->txt->text, "+1");
    f.Frames(29);
    EXPECT_TRUE(first.active);
    // After 29 frames curve time is 2 * 29 / 60, about 0.967, and the curve doubles it to a height
    // of about 1.93. One more frame reaches the last key and switches the text off.
    EXPECT_NEAR(first.trMove->transform.localPosition->y, 2 * 29.0f / 60 * 2, 1e-3f);
    f.Frames(1);
    EXPECT_FALSE(first.active) << "1 / speed seconds";
    EXPECT_FALSE(first.gameObject().activeSelf());
}

TEST(FeedbackScript, PopsUpInItsColourAndRestartsWhenStartedAgain) {
    EngineFixture f;
    platform::GameObject* box = f.engine.CreateObject("Feedback", nullptr, false);
    auto* text = box->AddComponent<platform::Text>();
    auto* feedback = box->AddComponent<FeedbackScript>();
    feedback->scaleObj = box;
    feedback->feedbackText = text;
    feedback->popupCurve = platform::Curve::Linear({{0, 0}, {0.5f, 1}, {1, 0}});
    feedback->colors = {{"Green", FeedbackScript::ColorType::Green, {0, 1, 0, 1}}};
    box->SetActive(true);
    EXPECT_EQ(box->transform.localScale->x, 0) << "hidden until started";
    feedback->StartFeedback("COMPLETED!", FeedbackScript::ColorType::Green);
    // 15 frames are 0.25 seconds, halfway to the key at 0.5, so the scale is 0.5.
    f.Frames(15);
    EXPECT_NEAR(box->transform.localScale->x, 0.5f, 1e-4f);
    feedback->StartFeedback("COMPLETED!", FeedbackScript::ColorType::Red); // no palette entry
    EXPECT_EQ(box->transform.localScale->x, 0) << "restarted from the curve's start";
    EXPECT_EQ(text->color, glm::vec4(0, 1, 0, 1)) << "a colour without an entry changes nothing";
    EXPECT_TRUE(feedback->Showing() || feedback->IsPlaying());
    // 60 frames are one second, the time of the curve's last key counted from the restart and not
    // from the first call.
    f.Frames(60);
    EXPECT_FALSE(feedback->IsPlaying());
    EXPECT_FALSE(feedback->Showing());
}

// Facing must leave the sideways offset out of its result, so labels in a row along x stay
// parallel instead of each turning towards the camera.
TEST(LookToCamera, LabelsThatDifferOnlyInXFaceAlike) {
    const glm::vec3 camera{0, 10, -8};
    EXPECT_EQ(LookToCamera::Facing({-3, 1, 2}, camera), LookToCamera::Facing({5, 1, 2}, camera));
}

} // namespace
