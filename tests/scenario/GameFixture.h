#pragma once
#include "platform/core/InputTimeline.h"
#include "player/PlayerScript.h"
#include "presentation/CameraManager.h"
#include "scenes/Scenes.h"
#include "scenes/Session.h"
#include "shell/Corv.h"
#include "shell/save/Nrbf.h"
#include "tests/shell/ShellFixture.h"
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace testing_support {

// What a player's thumb does, for any fixture that has engine(), Frames() and Until().
template <class Game> struct PlayerControls {
    PlayerScript& player() { return *PlayerScript::scr; }
    glm::vec3 pos() { return player().transform().position(); }
    // Steers with the stick until the player is within `reach` of the point; stops early, with
    // true, once `stop` holds.
    bool WalkTo(glm::vec2 xz, double seconds = 10, std::function<bool()> stop = {},
                float reach = 0.25f) {
        platform::Input& input = game().engine().input;
        const bool arrived = game().Until(
            [&] {
                if (stop && stop()) return true;
                const glm::vec2 to = xz - glm::vec2(pos().x, pos().z);
                if (glm::length(to) < reach) return true;
                input.SetStick(glm::length(to) > 1 ? glm::normalize(to) : to);
                return false;
            },
            seconds);
        input.SetStick({0, 0});
        return arrived;
    }
    // A tap a frame long, as on a touch screen.
    void Tap(glm::vec2 at) {
        game().engine().input.PointerDown(at);
        game().Frames(1);
        game().engine().input.PointerUp(at);
        game().Frames(1);
    }

  private:
    Game& game() { return static_cast<Game&>(*this); }
};

// The real game with the shipped assets and a scratch data folder, stepped at 60 frames a
// second. Every camera shot ever queued is kept, so a test can tell a silent restore.
struct GameFixture : PlayerControls<GameFixture> {
    TempDir data;
    std::unique_ptr<scenes::Session> session;
    std::set<std::string> shotsSeen;
    static constexpr double kFrame = 1.0 / 60.0;

    void WriteSave(const Corvanth::SaveData& save) {
        const std::vector<uint8_t> bytes = Corvanth::save::Serialize(save);
        std::ofstream(data.path / "save.data", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The game from what is in the data folder, not yet stepped.
    void Launch(scenes::SessionOptions options = {}) {
        options.dataDir = data.path.string();
        options.assetsDir = BONEPIT_TEST_ASSETS;
        session = std::make_unique<scenes::Session>(options);
    }
    // Launched with its input from a timeline's text.
    void LaunchScripted(const std::string& timeline, scenes::SessionOptions options = {}) {
        platform::InputTimeline input;
        std::string error;
        ASSERT_TRUE(platform::InputTimeline::Parse(timeline, input, error)) << error;
        options.input = std::move(input);
        Launch(std::move(options));
    }
    // Until the game scene has loaded and its fade has cleared.
    void AwaitGameScene() {
        ASSERT_TRUE(Until([&] { return engine().activeSceneIndex() == 1; }, 5));
        Frames(30);
    }
    // The menu's tap to play, down and up in one frame, then `settle` frames.
    void TapToPlay(int settle) {
        engine().input.PointerDown({360, 700});
        engine().input.PointerUp({360, 700});
        Frames(settle);
        ASSERT_TRUE(Corvanth::Corv::IsGame());
    }
    void Start(int settle = 60, scenes::SessionOptions options = {}) {
        Launch(std::move(options));
        ASSERT_NO_FATAL_FAILURE(AwaitGameScene());
        TapToPlay(settle);
    }
    // The player leaves: the game saves as it quits, and the next launch reads that save.
    void Quit() {
        session->Quit();
        session.reset();
        shotsSeen.clear();
    }

    platform::Engine& engine() { return session->engine(); }
    double now() { return engine().time.unscaledTime; }
    nlohmann::json State() { return scenes::DumpState(engine()); }
    // The first entry of a list in the state dump whose `key` is `value`; null if none is.
    nlohmann::json Entry(const char* list, const std::string& value, const char* key = "name") {
        const nlohmann::json state = State();
        for (const nlohmann::json& e : state[list])
            if (e[key] == value) return e;
        return nullptr;
    }
    // How many analytics lines hold the text; Events counts one event by its name.
    int EventsWith(const std::string& text) {
        std::ifstream in(data.path / "analytics-events.jsonl");
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            n += line.find(text) != std::string::npos;
        return n;
    }
    int Events(const std::string& name) { return EventsWith("\"" + name + "\""); }

    void Step() {
        session->Step(kFrame);
        if (CameraManager::scr)
            for (const auto& cam : CameraManager::scr->cameraQueue)
                if (cam) shotsSeen.insert(cam->name);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }
    // Steps until the condition holds, for at most so many seconds.
    template <class F> bool Until(F&& done, double seconds) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i)
            Step();
        return done();
    }
    // Walks the pit's brick field at `x` row by row until `done` holds; with `stopMidRow` each
    // walk also ends the moment it does.
    void SweepTheField(float x, const std::function<bool()>& done, bool stopMidRow = true) {
        const std::function<bool()> stop = stopMidRow ? done : std::function<bool()>{};
        for (int row = 0; row < 5 && !done(); ++row) {
            const float z = -2.4f + 1.2f * float(row);
            const float side = row % 2 ? 3.0f : -3.0f;
            ASSERT_TRUE(WalkTo({x + side, z}, 10, stop));
            ASSERT_TRUE(WalkTo({x - side, z}, 10, stop));
        }
    }
    // Steps until game time reaches `t`.
    void RunTo(double t) {
        while (now() + 1e-9 < t)
            Step();
    }
    // Steps until the condition holds; false once game time passes `limit`.
    template <class F> bool RunUntil(F&& done, double limit) {
        while (!done() && now() < limit)
            Step();
        return done();
    }
};

} // namespace testing_support
