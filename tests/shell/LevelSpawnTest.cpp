/*
 * Checks how the saved level counter is turned into a numbered template and how that template
 * becomes objects in the scene. Most tests use a bare engine with a temporary asset folder and
 * build the spawner by hand; the last runs the full game, where Tuning.json turns the spawner on.
 * The counter lives in the global Corv::SaveData, and the spawner publishes itself and its level
 * through the statics scr and currentLevel. A test must therefore set the counter before the
 * spawner starts, and remove one spawner before judging the next.
 */
#include "platform/core/Engine.h"
#include "platform/render/Render.h"
#include "shell/Corv.h"
#include "shell/LevelSpawnManager.h"
#include "tests/shell/ShellFixture.h"
#include <fstream>
#include <gtest/gtest.h>

using namespace Corvanth;
using testing_support::TempDir;

namespace {

// Creates the global record that the spawner reads and drops it again at the end, so no level
// counter is carried into another test.
struct LevelSpawn : ::testing::Test {
    platform::Engine engine;
    TempDir assets;
    LevelSpawn() {
        Corv::SaveData = std::make_unique<SaveData>();
        engine.resources.SetRoot(assets.path);
        std::filesystem::create_directories(assets.path / "Levels");
    }
    ~LevelSpawn() override { Corv::SaveData.reset(); }
    void WriteTemplate(int n, const std::string& text) {
        std::ofstream(assets.path / "Levels" / ("Level " + std::to_string(n) + ".json")) << text;
    }
    // A spawner made as the scene makes it; it chooses and spawns at its start.
    LevelSpawnManager* Spawner(int level, int count, std::vector<int> tutorials,
                               bool spawn = true) {
        Corv::SaveData->level = level;
        // Created inactive, so that its start does not run until the fields below are set.
        // Activating it and running one frame then makes the choice with these values.
        auto* s = engine.CreateObject("Spawner", nullptr, false)->AddComponent<LevelSpawnManager>();
        s->levelCount = count;
        s->tutorialLevels = std::move(tutorials);
        s->spawn = spawn;
        s->gameObject().SetActive(true);
        engine.RunFrame(1.0 / 60);
        return s;
    }
    // Counts over the engine's whole life, so a test that expects a number has to allow for
    // warnings from its earlier steps.
    size_t Warnings() {
        size_t n = 0;
        for (const auto& e : engine.console.Entries())
            n += e.level == platform::LogLevel::Warning;
        return n;
    }
};

// Ten templates with tutorials 1 and 2: the first pass plays them all, then 3..10 repeat.
TEST_F(LevelSpawn, PlaysEveryTemplateOnceThenCyclesTheOthers) {
    // The counter starts at 0, so level 9 is template 10. After the first pass the tutorials are
    // left out of both the list and the count: for level 18 the list is 3 to 10, eight long, and
    // (18 - 2) mod 8 = 0 picks template 3 with 16 / 8 = 2 loops. Level 17 gives 15 mod 8 = 7, the
    // last entry, 10. A negative level still finds a template, and when all three templates are
    // tutorials the answer past the first pass is 0, meaning none.
    struct Case {
        int level, count;
        std::vector<int> tutorials;
        int chosen, loops;
    } cases[] = {
        {0, 10, {1, 2}, 1, 0},  {9, 10, {1, 2}, 10, 0},  {10, 10, {1, 2}, 3, 1},
        {11, 10, {1, 2}, 4, 1}, {17, 10, {1, 2}, 10, 1}, {18, 10, {1, 2}, 3, 2},
        {5, 1, {}, 1, 5},       {-3, 4, {}, 2, 0},       {6, 3, {1, 2, 3}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Spawning is off because no template files exist here; the choice alone is under test.
        LevelSpawnManager* s = Spawner(c.level, c.count, c.tutorials, false);
        EXPECT_EQ(s->ChooseTemplate(), c.chosen);
        EXPECT_EQ(s->levelNumber, c.level + 1);
        // The loop count is compared only once the spawner has looped; on the first pass it is not
        // looked at.
        if (s->looped) {
            EXPECT_EQ(s->loops, c.loops);
        }
        engine.Destroy(&s->gameObject());
    }
}

TEST_F(LevelSpawn, SpawnsTheChosenTemplateAndWarnsOnceWhenThereIsNone) {
    WriteTemplate(3, R"({"pieces": [{"name": "Flag", "mesh": "Box", "position": [1, 2, 3],
                                     "color": [1, 0, 0, 1]}]})");
    // Level 10 of 10 with two tutorials is the first repeat: (10 - 2) mod 8 = 0, so template 3,
    // the only file written.
    Spawner(10, 10, {1, 2});
    ASSERT_TRUE(LevelSpawnManager::currentLevel);
    const platform::GameObject& level = *LevelSpawnManager::currentLevel;
    EXPECT_EQ(level.name, "Level 3");
    ASSERT_EQ(level.children().size(), 1u);
    EXPECT_EQ(level.children()[0]->transform.localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(level.children()[0]->GetComponent<platform::MeshRenderer>()->material->color,
              glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(Warnings(), 0u);
    engine.Destroy(LevelSpawnManager::scr.Get());
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(LevelSpawnManager::currentLevel) << "the spawner's level goes with it";

    WriteTemplate(5, R"({"pieces": [{"mesh": "Teapot"}]})");
    // Taken before the failing spawns, so that pieces left over from a half-built level would show
    // in the object count.
    const size_t objects = engine.objectCount();
    // With no tutorials, level 3 asks for template 4, which has no file, and level 4 for template
    // 5, whose mesh is unknown. Level 6 has two templates, both tutorials, so nothing is left to
    // repeat. Each must warn exactly once.
    for (int level : {3, 4, 6}) // missing, bad, every template a tutorial
        Spawner(level, level == 6 ? 2 : 10,
                level == 6 ? std::vector<int>{1, 2} : std::vector<int>{});
    EXPECT_EQ(Warnings(), 3u);
    EXPECT_EQ(engine.objectCount(), objects + 3) << "the three spawners, and no level";
    EXPECT_FALSE(LevelSpawnManager::currentLevel);
}

TEST_F(LevelSpawn, OpenThisLevelReplacesTheNumberedTemplatesAndSpawnFalseSpawnsNothing) {
    Corv::SaveData->level = 0;
    auto* s = engine.CreateObject("Spawner", nullptr, false)->AddComponent<LevelSpawnManager>();
    s->levelCount = 2; // neither template exists: opening one would warn
    // The object this function returns becomes currentLevel, and no template file is opened.
    s->openThisLevel = [](platform::Engine& e) { return e.CreateObject("Test Level"); };
    s->gameObject().SetActive(true);
    engine.RunFrame(1.0 / 60);
    ASSERT_TRUE(LevelSpawnManager::currentLevel);
    EXPECT_EQ(LevelSpawnManager::currentLevel->name, "Test Level");
    EXPECT_EQ(Warnings(), 0u);

    engine.Destroy(&s->gameObject());
    engine.RunFrame(1.0 / 60);
    // The file exists this time, so the missing level can only be due to spawn being false.
    WriteTemplate(1, R"({"pieces": []})");
    Spawner(0, 1, {}, false);
    EXPECT_FALSE(LevelSpawnManager::currentLevel);
    EXPECT_EQ(engine.Find("Level 1"), nullptr);
}

} // namespace

namespace {

using testing_support::ShellFixture;

// The game scene's spawner, turned on by its tuning: a level counter set from the developer
// panel takes effect at the next scene load.
TEST(LevelSpawnInGame, TheDeveloperLevelChoosesTheTemplateAtTheNextLoad) {
    ShellFixture game;
    // Written before the game starts, since the scene's spawner gets its fields from this asset.
    game.WriteAsset("Tuning.json",
                    R"({"levels": {"spawn": true, "levelCount": 4, "tutorialLevels": [1]}})");
    std::filesystem::create_directories(game.assets.path / "Levels");
    for (int n = 1; n <= 4; ++n)
        std::ofstream(game.assets.path / "Levels" / ("Level " + std::to_string(n) + ".json"))
            << R"({"pieces": [{"mesh": "Box"}]})";
    game.StartInGame();
    ASSERT_TRUE(LevelSpawnManager::currentLevel);
    EXPECT_EQ(LevelSpawnManager::currentLevel->name, "Level 1");

    Corv::SaveData->level = 5; // as the panel's SET LEVEL leaves it
    const LevelSpawnManager* before = LevelSpawnManager::scr.Get();
    Corv::ReloadScene(1);
    ASSERT_TRUE(game.RunUntil([&] { return LevelSpawnManager::scr.Get() != before; }, 10));
    // A new scr only shows that the new spawner exists; it spawns at its start, so one more frame
    // is run before the level is checked.
    game.Frames(1);
    ASSERT_TRUE(LevelSpawnManager::currentLevel);
    // Past the first pass: (5 - 1 tutorial) mod 3 left → the list 2, 3, 4 at index 1.
    EXPECT_EQ(LevelSpawnManager::currentLevel->name, "Level 3");
}

} // namespace
