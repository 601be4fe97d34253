/*
 * Checks the museum's dinosaur stands and levels by building real scenes from small hand-written
 * level lists and running frames. MuseumFixture writes the saved amounts and stage first, then
 * builds the museum and initialises its stands, so a test can compare a stand found full at
 * restore with one filled in play. In play, Complete pays for a stand and the tests then follow
 * the camera queue, the stop on the player's movement and the visibility of objects over time.
 * Timings assume 60 frames per second.
 */
#include "scenes/Museum.h"
#include "museum/MuseumScript.h"
#include "platform/physics/PhysicsWorld.h"
#include "presentation/CameraManager.h"
#include "presentation/FeedbackScript.h"
#include "scenes/Customers.h"
#include "scenes/tuning/TuningReader.h"
#include "tests/transfers/TransfersFixture.h"
#include <gtest/gtest.h>

using testing_support::TransfersFixture;
using Model = DinoStand::ModelType;

namespace {

// A museum built by the game's own builder beside the fixture's workplace, from levels the test
// chooses, with the camera director. Each stand needs its bones; ids are the model names padded
// to 16 characters.
struct MuseumFixture : TransfersFixture {
    CameraManager* director = nullptr;
    MuseumScript* museum = nullptr;

    // Stand and the saved amounts both build ids here, which is how a saved amount finds its
    // stand. "Fish" becomes "Fish" followed by twelve x's.
    static std::string Key(Model m) {
        std::string id(ModelTypeName(m));
        id.resize(16, 'x');
        return id;
    }
    // A stand whose stage is above the workplace's stage starts locked. The fixture's default
    // stage is 0, so passing 0 here gives an open stand.
    static scenes::StandTuning Stand(Model m, int bones, int stage, float x, float z) {
        return {m, Key(m), bones, stage, {x, z}};
    }
    // Saved amounts and stage are set before the museum's objects start.
    MuseumFixture(std::vector<std::vector<scenes::StandTuning>> levels,
                  const std::vector<std::pair<Model, int>>& saved = {}, int stage = 0,
                  float directorHeight = 5) {
        // payHave is created only for the first entry. Emplacing it again would drop the amounts
        // already written, such as Fish when Dino1 follows.
        for (const auto& [model, have] : saved) {
            if (!save().payHave) save().payHave.emplace();
            (*save().payHave)[Key(model)].emplace().Set(PayType::Bones, have);
        }
        save().stage.emplace().Set("normal", stage);
        // The saved stage alone would come too late for a workplace that is already running, so
        // its live number is set to match.
        workPlace->stageNumber = stage;
        workPlace->boneMaterial = platform::MakeMaterial("bone", glm::vec4(1));
        director = engine.CreateObject("Director")->AddComponent<CameraManager>();
        // The height decides which shots an unlock plays: at 5 the unlock shot stands alone, at 0
        // a workplace shot is added on either side of it.
        director->transform().localPosition = {0, directorHeight, 0};
        scenes::MuseumTuning tuning;
        tuning.offset = {0, 0, 12};
        tuning.levels = std::move(levels);
        scenes::BuildMuseum(engine, *workPlace, {0, 0, 0}, tuning, false);
        scenes::BuildCustomers(engine, *workPlace, {0, 0, 0}, scenes::CustomersTuning{}, *gm);
        museum = workPlace->museum.Get();
        // The workplace started with the fixture; its stands are set up as its start would.
        for (const auto& s : workPlace->dinoStands)
            if (s) s->Init();
        // Lets the new objects start and update before a test looks at them.
        Frames(2);
    }
    // Finds a stand by model, skipping empty slots and stands without a pay zone. Returns null
    // when the levels hold no such model; most tests dereference the result directly, so they must
    // ask only for models they listed.
    DinoStand* StandOf(Model m) {
        for (const auto& s : workPlace->dinoStands)
            if (s && s->modelType == m && s->payObject) return s.Get();
        return nullptr;
    }
    // Puts the player into a stand's zone with the bones it needs and waits until it is full.
    bool Complete(Model m) {
        DinoStand* s = StandOf(m);
        // A stand that is locked or on a level not yet shown has an inactive zone and could never
        // fill, so this fails at once rather than waiting out the frames.
        if (!s || !s->payObject->gameObject().activeInHierarchy()) return false;
        // Hands over the full need of the first pay type, whatever has already arrived.
        GiveBones(s->payObject->payTypes[0].need);
        Place(s->payObject->transform().position());
        // Gives up after 600 frames, which is 10 seconds.
        return RunUntil([&] { return s->finish; }, 600);
    }
    // Lists the queued shots in order, the one now on first. An empty slot becomes "none", so it
    // still counts and keeps its position in comparisons.
    std::vector<std::string> Queued() const {
        std::vector<std::string> names;
        for (const auto& cam : director->cameraQueue)
            names.push_back(cam ? cam->name : "none");
        return names;
    }
};

TEST(DinoStand, TheSkeletonShowsItsPiecesInProportionToWhatArrived) {
    MuseumFixture f({{MuseumFixture::Stand(Model::Fish, 30, 0, 0, 0)}});
    DinoStand& stand = *f.StandOf(Model::Fish);
    const ReadAmount& skeleton = *stand.boneModels[0].o->GetComponent<ReadAmount>();
    ASSERT_EQ(skeleton.boneStructure.size(), 12u);
    // The pieces shown are 12 * have / 30 rounded down and capped at 12: 2 bones give 0.8 and show
    // none, 3 give 1.2 and show one, 29 give 11.6 and show eleven, and 40 still show twelve.
    const std::pair<int, int> cases[] = {{0, 0},   {2, 0},   {3, 1},  {15, 6},
                                         {29, 11}, {30, 12}, {40, 12}};
    for (const auto& [have, shown] : cases) {
        // Writes the amount straight into the pay zone, without a player paying; the next frame
        // brings the skeleton into line.
        stand.payObject->payTypes[0].have = have;
        f.Frames(1);
        EXPECT_EQ(skeleton.PiecesShown(), shown) << have;
        // Counts the active objects as well, so that PiecesShown cannot report a number that
        // differs from what is on screen.
        int visible = 0;
        for (const auto& piece : skeleton.boneStructure)
            visible += piece->activeSelf();
        EXPECT_EQ(visible, shown) << have;
    }
    // A stand that needs nothing counts as full, not 0/0.
    EXPECT_EQ(ReadAmount::Fraction(0, 0), 1);
    EXPECT_EQ(ReadAmount::Fraction(-2, 0), 1);
    // The first argument is the need and the second what arrived, so 12 of 30 gives 0.4. A need of
    // zero or less, as in the two checks above, counts as met.
    EXPECT_FLOAT_EQ(ReadAmount::Fraction(30, 12), 0.4f);
}

TEST(DinoStand, EveryModelHasEightToSixteenPiecesAndItsOwnProportions) {
    // A set drops equal entries, so it ends with 16 only if all shapes differ.
    std::set<std::vector<float>> shapes;
    // The loop casts plain numbers to Model, so it relies on the values 0 to 15 each being a model
    // with a skeleton.
    for (int k = 0; k < 16; ++k) {
        const auto pieces = scenes::SkeletonOf(Model(k));
        EXPECT_GE(pieces.size(), 8u) << k;
        EXPECT_LE(pieces.size(), 16u) << k;
        // A shape is each piece's x and y extent and its thickness, in order. Where the pieces sit
        // is left out, so two skeletons differing only in position would count as alike.
        std::vector<float> shape;
        for (const auto& p : pieces)
            shape.insert(shape.end(), {p.to.x - p.from.x, p.to.y - p.from.y, p.thickness});
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 16u) << "no two dinosaurs alike";
}

// The scene check: a stand must need at least one bone; one error, and it is left out.
TEST(DinoStand, TuningRejectsAStandThatNeedsNothing) {
    platform::Console console;
    scenes::MuseumTuning m;
    const nlohmann::json data = nlohmann::json::parse(R"({"levels": [{"stands": [
        {"model": "Fish", "id": "u8jzPde0IgxLd6Gn", "bones": 0, "stage": 0, "at": [0, 0]},
        {"model": "Dino1", "id": "cfBAepfJBd0Kh8oO", "bones": 5, "stage": 0, "at": [2, 0]}]}]})");
    {
        // The reader is gone before the checks begin, so whatever it reports up to its end is
        // already in the console.
        scenes::TuningReader r(data, "museums[0]", console);
        m.Read(r);
    }
    ASSERT_EQ(m.levels.size(), 1u);
    // Only the faulty stand is dropped; its level and the valid stand after it remain.
    ASSERT_EQ(m.levels[0].size(), 1u);
    EXPECT_EQ(m.levels[0][0].model, Model::Dino1);
    // The short text shows that there is a single error about bones, the long one below that it
    // names the right stand and value.
    EXPECT_EQ(console.Count(platform::LogLevel::Error, "bones"), 1);
    EXPECT_EQ(console.Count(platform::LogLevel::Error,
                            "museums[0].levels[0].stands[0]: bones: a stand needs at least 1 bone, "
                            "got 0; left out"),
              1);
}

// Completing during play celebrates; finding it complete at restore does not.
TEST(DinoStand, CompletingCelebratesWhileRestoringIsSilent) {
    for (const bool restored : {false, true}) {
        std::vector<std::pair<Model, int>> saved;
        // 3 saved of 3 needed, so the stand is already full when it starts.
        if (restored) saved.push_back({Model::Fish, 3});
        // Dino1 stays unfinished, which keeps the museum on level 0 and so keeps level shots out
        // of this test.
        MuseumFixture f({{MuseumFixture::Stand(Model::Fish, 3, 0, 0, 0),
                          MuseumFixture::Stand(Model::Dino1, 3, 0, 4, 0)},
                         {MuseumFixture::Stand(Model::Dino2, 3, 0, 0, 4)}},
                        saved);
        auto* feedback = f.engine.CreateObject("Feedback")->AddComponent<FeedbackScript>();
        feedback->scaleObj = &feedback->gameObject();
        feedback->feedbackText = feedback->gameObject().AddComponent<platform::Text>();
        if (!restored) {
            ASSERT_TRUE(f.Complete(Model::Fish));
        }

        DinoStand& fish = *f.StandOf(Model::Fish);
        EXPECT_TRUE(fish.finish);
        EXPECT_TRUE(fish.sign->GetDinoImage(Model::Fish)->img->activeSelf());
        EXPECT_FALSE(fish.sign->objMark->activeSelf());
        EXPECT_EQ(fish.psConfetti->plays, restored ? 0 : 1) << restored;
        // The text is read only while the feedback plays; an idle script counts as showing
        // nothing.
        EXPECT_EQ(feedback->IsPlaying() ? feedback->feedbackText->text : "",
                  restored ? "" : "COMPLETED!");
        // The skeleton is set moving by a completion in play, not by a restore.
        EXPECT_EQ(fish.boneModels[0].o->GetComponent<AnimBones>()->move, !restored) << restored;
        // One of the two stands on level 0 is finished. Dino2 belongs to the next level and is not
        // counted yet.
        EXPECT_EQ(f.museum->CurrentText()->text, "<color=#7FFF65>1</color>/2");
    }
}

// The view down in the pit gets the workplace shot before and after the unlock; the lock goes
// one blend plus 0.5 s after the unlock shot starts, the zone 0.5 s later, and the player moves
// again after the last shot.
TEST(DinoStand, UnlockingDuringPlayPlaysItsShots) {
    struct Case {
        float directorHeight;
        std::vector<std::string> shots;
    };
    const Case cases[] = {{5, {"Unlock Dino1"}},
                          {0, {"CamWorkplace normal", "Unlock Dino1", "CamWorkplace normal"}}};
    for (const Case& c : cases) {
        MuseumFixture f({{MuseumFixture::Stand(Model::Dino1, 3, 1, 0, 0)}}, {}, 0,
                        c.directorHeight);
        DinoStand& stand = *f.StandOf(Model::Dino1);
        // The stand needs stage 1 and the workplace is at 0, so the lock and its label show and
        // the pay zone is hidden until NextStage.
        EXPECT_EQ(stand.txtStage->text, "STAGE 1");
        EXPECT_TRUE(stand.objStage->activeSelf());
        EXPECT_FALSE(stand.payObject->gameObject().activeSelf());
        f.workPlace->NextStage();
        std::vector<std::string> seen;
        // Each time is taken on the first frame its condition holds; -1 means it has not happened
        // yet.
        double unlockStarted = -1, lockGone = -1, zoneOpen = -1, released = -1;
        // 12 seconds, longer than the longest sequence of shots here.
        for (int i = 0; i < 60 * 12; ++i) {
            f.Frames(1);
            const double now = f.engine.time.time;
            const std::vector<std::string> queued = f.Queued();
            // A shot stays at the front for many frames, so a name is added only when it differs
            // from the last one. The workplace shot can still appear twice, because the unlock
            // shot comes between.
            if (!queued.empty() && (seen.empty() || seen.back() != queued[0]))
                seen.push_back(queued[0]); // the shot now on
            if (unlockStarted < 0 && stand.camUnlock->activeSelf()) unlockStarted = now;
            if (lockGone < 0 && !stand.objStage->activeSelf()) lockGone = now;
            if (zoneOpen < 0 && stand.payObject->gameObject().activeSelf()) zoneOpen = now;
            // The unlock must have stopped the player by the first frame, or this would record a
            // release that is far too early.
            if (released < 0 && !f.player->joystickMovement->stopMovement) released = now;
        }
        EXPECT_EQ(seen, c.shots) << c.directorHeight;
        // A blend of 1.5 s plus 0.5 s makes 2 s. The times are sampled once per frame, hence the
        // tolerance of a frame and a half.
        EXPECT_NEAR(lockGone - unlockStarted, 1.5 + 0.5, 1.5 / 60);
        EXPECT_NEAR(zoneOpen - lockGone, 0.5, 1.5 / 60);
        EXPECT_FALSE(f.director->Queue());
        // The unlock shot holds the player for 3 s, and the closing workplace shot of the low view
        // adds 1.5 s.
        EXPECT_NEAR(released - unlockStarted, 3.0 + (c.directorHeight < 1 ? 1.5 : 0), 2.5 / 60);
    }
}

// Restoring climbs to the saved level at once and silently; playing queues the shots and
// reveals the level 1.75 s later.
TEST(Museum, RestoringShowsTheReachedLevelSilentlyWhilePlayAnnouncesIt) {
    // Dino2 needs stage 5 while the stage stays 0, so level 1 cannot be finished and Dino3's level
    // stays hidden.
    const auto levels = [] {
        using F = MuseumFixture;
        return std::vector<std::vector<scenes::StandTuning>>{
            {F::Stand(Model::Fish, 2, 0, -4, -1)},
            {F::Stand(Model::Dino1, 2, 0, 0, 3), F::Stand(Model::Dino2, 2, 5, 4, 3)},
            {F::Stand(Model::Dino3, 2, 0, -4, 3)}};
    };
    {
        MuseumFixture f(levels(), {{Model::Fish, 2}, {Model::Dino1, 2}});
        f.Frames(2); // Dino1's receiver starts once its level is shown
        EXPECT_EQ(f.museum->level, 1) << "Dino2 is still locked, so level 1 stays";
        EXPECT_TRUE(f.StandOf(Model::Dino1)->finish);
        // A locked stand is still visible once its level is shown; the lock closes only its pay
        // zone.
        EXPECT_TRUE(f.StandOf(Model::Dino2)->gameObject().activeInHierarchy());
        EXPECT_FALSE(f.StandOf(Model::Dino3)->gameObject().activeInHierarchy());
        EXPECT_TRUE(f.workPlace->customer->gameObject().activeSelf());
        EXPECT_TRUE(f.workPlace->blackMarket->activeSelf());
        EXPECT_EQ(f.museum->anim->currentState(), "Level1");
        // 1 is the end of the level's animation: a restore jumps there, while play begins at 0.
        EXPECT_EQ(f.museum->anim->normalizedTime(), 1);
        EXPECT_FALSE(f.director->Queue());
        // The count runs over the levels reached so far: Fish and Dino1 are finished out of one
        // stand on level 0 and two on level 1.
        EXPECT_EQ(f.museum->CurrentText()->text, "<color=#7FFF65>2</color>/3");
    }
    {
        MuseumFixture f(levels());
        ASSERT_TRUE(f.Complete(Model::Fish));
        EXPECT_EQ(f.museum->level, 1);
        EXPECT_EQ(f.Queued(), (std::vector<std::string>{"CamLevel1", "CamCustomer normal",
                                                        "CamBlackmarket normal"}));
        EXPECT_TRUE(f.player->joystickMovement->stopMovement);
        EXPECT_FALSE(f.workPlace->customer->gameObject().activeSelf()) << "until its shot";
        // 76 frames, about 1.27 s: the level's animation is selected but held at its start, and
        // the stands are still hidden.
        f.Frames(int(1.25 * 60) + 1);
        EXPECT_EQ(f.museum->anim->currentState(), "Level1");
        EXPECT_EQ(f.museum->anim->normalizedTime(), 0);
        EXPECT_FALSE(f.StandOf(Model::Dino1)->gameObject().activeInHierarchy());
        // 107 frames in all, about 1.78 s, just past the reveal at 1.75 s.
        f.Frames(31);
        EXPECT_TRUE(f.StandOf(Model::Dino1)->gameObject().activeInHierarchy());
        EXPECT_TRUE(f.RunUntil([&] { return !f.director->Queue(); }, 600));
        EXPECT_TRUE(f.workPlace->customer->gameObject().activeSelf());
        EXPECT_TRUE(f.workPlace->blackMarket->activeSelf());
        EXPECT_FALSE(f.player->joystickMovement->stopMovement);
    }
}

// A level without stands is passed with the one before it: its successor is announced once,
// and a stand-less last level ends the museum without reading past its levels.
TEST(Museum, ALevelWithoutStandsIsPassedOnceWithoutReadingPastTheEnd) {
    using F = MuseumFixture;
    struct Case {
        const char* name;
        std::vector<std::vector<scenes::StandTuning>> levels;
        int level;
        std::vector<std::string> shots;
    };
    // Finishing Fish moves the museum from level 0 past an empty level 1 to 2, with no shot for
    // level 1. When the empty level is the last, 2 equals the number of levels and nothing is
    // announced. The third case is the ordinary single step, for comparison.
    const Case cases[] = {
        {"empty middle level",
         {{F::Stand(Model::Fish, 1, 0, -4, -1)}, {}, {F::Stand(Model::Dino1, 1, 0, 4, -1)}},
         2,
         {"CamLevel2", "CamCustomer normal", "CamBlackmarket normal"}},
        {"empty last level", {{F::Stand(Model::Fish, 1, 0, -4, -1)}, {}}, 2, {}},
        {"levels with stands",
         {{F::Stand(Model::Fish, 1, 0, -4, -1)}, {F::Stand(Model::Dino1, 1, 0, 4, -1)}},
         1,
         {"CamLevel1", "CamCustomer normal", "CamBlackmarket normal"}},
    };
    for (const Case& c : cases) {
        for (const bool restored : {false, true}) {
            std::vector<std::pair<Model, int>> saved;
            if (restored) saved.push_back({Model::Fish, 1});
            MuseumFixture f(c.levels, saved);
            if (!restored) {
                ASSERT_TRUE(f.Complete(Model::Fish)) << c.name;
            }
            EXPECT_EQ(f.museum->level, c.level) << c.name << restored;
            EXPECT_EQ(f.Queued(), restored ? std::vector<std::string>{} : c.shots)
                << c.name << restored;
            // 2.5 s, enough for the reveal at 1.75 s in play.
            f.Frames(150);
            // At the end of the museum the level equals the number of levels. That case has no
            // Dino1, so StandOf would return null.
            if (c.level < int(c.levels.size())) {
                EXPECT_TRUE(f.StandOf(Model::Dino1)->gameObject().activeInHierarchy())
                    << c.name << restored;
            }
        }
    }
}

} // namespace
