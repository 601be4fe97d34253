/*
 * Builds a small folder tree on disk for each test and checks which file a resource name leads to.
 * A name is tried with .json added before it is tried as written, and it may not lead out of the
 * root folder. The constructor writes the files before it sets the root, and the destructor
 * removes the whole tree.
 */
#include "platform/core/Resources.h"
#include <fstream>
#include <gtest/gtest.h>
#include <random>

using platform::Resources;
namespace fs = std::filesystem;

namespace {

struct ResourcesTest : ::testing::Test {
    ResourcesTest() {
        // The random number gives each fixture its own folder, which matters because the
        // destructor deletes it with all its contents.
        base = fs::temp_directory_path() /
               ("bonepit-resources-" + std::to_string(std::random_device{}()));
        root = base / "assets";
        fs::create_directories(root / "Levels");
        Write(root / "SettingsData.json", "settings");
        Write(root / "Levels" / "Level 3.json", "level three");
        Write(root / "notes.txt", "bare");
        // The pair Both and Both.json shows which one wins when both exist.
        Write(root / "Both", "bare both");
        Write(root / "Both.json", "json both");
        // A real file beside the root: a name that climbs out would find it, so a refusal cannot
        // come from the file merely being absent.
        Write(base / "Outside.json", "outside");
        resources.SetRoot(root);
    }
    ~ResourcesTest() override { fs::remove_all(base); }
    static void Write(const fs::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path base, root;
    Resources resources;
};

TEST_F(ResourcesTest, NamesResolveToJsonFileOrBareFile) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"SettingsData", "settings"},
        {"SettingsData.json", "settings"},
        {"Levels/Level 3", "level three"},
        {"notes.txt", "bare"},
        {"Both", "json both"},
    };
    for (const Case& k : cases) {
        const auto text = resources.LoadText(k.name);
        // Must stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(text) << k.name;
        EXPECT_EQ(*text, k.text) << k.name;
    }
    EXPECT_EQ(resources.Find("Levels/Level 3"), root / "Levels" / "Level 3.json");
}

TEST_F(ResourcesTest, MissingNamesAndNamesLeavingTheFolderAreRefused) {
    // Joining an absolute path to the root with the path operator / drops the root, so this name
    // has to be refused explicitly.
    const std::string outside = (base / "Outside").string();
    // Levels is a folder and not a file. Levels/../SettingsData ends inside the root at an
    // existing file and is still refused, so the .. itself is what counts.
    for (const std::string& name :
         {std::string("Missing"), std::string(), std::string("Levels"), std::string("../Outside"),
          std::string("Levels/../../Outside"), std::string("Levels/../SettingsData"), outside,
          outside + ".json"}) {
        EXPECT_FALSE(resources.Find(name)) << name;
        EXPECT_FALSE(resources.LoadText(name)) << name;
    }
}

} // namespace
