// Plays the real executable in a window (SDL's offscreen driver, Mesa's software GL) and
// looks at its screenshots. Skipped only when no GL context can be had at all.
#include "platform/core/Resources.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool Load(const fs::path& file) {
        int n = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 3);
        if (!data) return false;
        rgb.assign(data, data + size_t(w) * size_t(h) * 3);
        stbi_image_free(data);
        return true;
    }
    template <class F> int Count(F&& match) const {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += match(int(rgb[i]), int(rgb[i + 1]), int(rgb[i + 2])) ? 1 : 0;
        return n;
    }
    size_t Colours() const {
        std::set<int> seen;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
        return seen.size();
    }
};

bool Orange(int r, int g, int b) {
    return r > 190 && g > 80 && g < 170 && b < 70;
}
bool Brick(int r, int g, int b) { // #A0703C under the light, shade to highlight
    return r > 100 && r < 235 && g > 60 && g < 175 && b > 20 && b < 115 && r > g + 20 && g > b + 15;
}
bool Grass(int r, int g, int b) {
    return g > 140 && g > r + 30 && g > b + 60;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WindowRun, DrawsTheIslandThePlayerAndTheInterfaceAndReportsFrameStats) {
    const fs::path exe = platform::ExecutableDir().parent_path() / "app" / "bonepit";
    ASSERT_TRUE(fs::exists(exe)) << exe;
    const fs::path dir = fs::temp_directory_path() / ("bonepit-window-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    {
        // Tap to play, then walk north into the pit.
        std::ofstream input(dir / "input.json");
        input << R"({"events": [{"t": 1.5, "pointer": "down", "pos": [360, 900]},
                     {"t": 1.6, "pointer": "up", "pos": [360, 900]},
                     {"t": 1.7, "stick": [0, 1]}, {"t": 3.4, "stick": [0, 0]}]})";
    }
    std::ostringstream cmd;
    // GL drivers keep allocations until exit by design; leak checks belong to the headless tests.
    cmd << "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " << exe << " --data-dir "
        << dir / "data"
        << " --seconds 3.5 --fixed-dt 0.0166667"
        << " --window-size 360x640 --input " << dir / "input.json"
        << " --screenshot 1.4:" << dir / "menu.png"
        << " --screenshot 3.3:" << dir / "pit.png"
        << " --frame-stats " << dir / "stats.json"
        << " > " << dir / "out.txt"
        << " 2>&1";
    const int status = std::system(cmd.str().c_str());
    const std::string out = ReadAll(dir / "out.txt");
    if (out.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no GL context here: " << out;
    ASSERT_EQ(status, 0) << out;

    Picture menu, pit;
    ASSERT_TRUE(menu.Load(dir / "menu.png")) << out;
    ASSERT_TRUE(pit.Load(dir / "pit.png")) << out;
    EXPECT_EQ(pit.w, 360);
    EXPECT_EQ(pit.h, 640);
    const int pixels = pit.w * pit.h;
    EXPECT_GT(pit.Colours(), 200u) << "not blank or flat";
    EXPECT_GT(pit.Count(Orange), 40) << "the player";
    EXPECT_GT(pit.Count(Brick), pixels / 50) << "the bricks";
    EXPECT_GT(pit.Count(Grass), pixels / 10) << "the ground";
    // The menu's text sits over the scene: near-white pixels of "TAP TO PLAY" and the title.
    EXPECT_GT(menu.Count([](int r, int g, int b) { return r > 225 && g > 225 && b > 225; }), 300);
    // Its shaped "TAP TO PLAY" button: bright green over the shaded grass.
    EXPECT_GT(menu.Count([](int r, int g, int b) { return g > 150 && r < 170 && b < 120; }),
              menu.w * menu.h / 40);

    const std::string stats = ReadAll(dir / "stats.json");
    EXPECT_NE(stats.find("\"frames\": 210"), std::string::npos) << stats;
    for (const char* key : {"medianMs", "p99Ms", "maxMs"})
        EXPECT_NE(stats.find(key), std::string::npos) << stats;
    fs::remove_all(dir);
}

} // namespace
