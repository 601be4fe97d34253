#pragma once
#include "scenes/Session.h"
#include "shell/Corv.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace testing_support {

// A scratch folder removed with the fixture.
struct TempDir {
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("bonepit-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// The real game started as the executable starts it, with its own data and assets folders.
// The assets hold only what a test writes, so every run starts from the built-in defaults.
struct ShellFixture {
    TempDir data, assets;
    std::unique_ptr<scenes::Session> session;
    static constexpr double kFrame = 1.0 / 60.0;

    void WriteAsset(const std::string& name, const std::string& text) {
        std::ofstream(assets.path / name, std::ios::binary) << text;
    }
    void Start(int scene = 0) {
        scenes::SessionOptions options;
        options.dataDir = data.path.string();
        options.assetsDir = assets.path;
        options.startScene = scene;
        session = std::make_unique<scenes::Session>(options);
    }
    platform::Engine& engine() { return session->engine(); }
    double now() { return engine().time.unscaledTime; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            session->Step(kFrame);
    }
    // Steps until the condition holds (true) or the time limit passes (false).
    template <class F> bool RunUntil(F&& condition, double limitSeconds = 10) {
        while (!condition()) {
            if (now() > limitSeconds) return false;
            session->Step(kFrame);
        }
        return true;
    }
    void StartInGame() {
        Start();
        ASSERT_TRUE(RunUntil([&] { return engine().activeSceneIndex() == 1; }));
        Frames(1); // the game scene's starts
    }
    ~ShellFixture() { session.reset(); }
};

} // namespace testing_support
