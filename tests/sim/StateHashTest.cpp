/*
 * Takes a base hash of a two-object scene and a small dump, then changes one thing at a time and
 * compares. Each scene change is undone and hashed again, so a case starts from the base state and
 * a difference can come only from its own change. The dump is varied last, on a copy.
 */
#include "platform/core/StateHash.h"
#include "platform/core/Engine.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// The hash sees every part of the state it promises to, down to one bit of a float, and leaves
// out the console log, which two equal games may word differently.
TEST(StateHash, SeesEveryTransformBitAndTheDumpButNotTheConsole) {
    platform::Engine engine;
    platform::GameObject* root = engine.CreateObject("Root");
    platform::GameObject* child = engine.CreateObject("Child", root);
    child->transform.localPosition = {1, 2, 3};
    const json dump{{"money", 5}, {"console", json::array({"a"})}};
    const uint64_t base = platform::HashState(engine, dump);
    EXPECT_EQ(platform::HashState(engine, dump), base) << "the same state, the same hash";

    // The smallest change is the first: the next float above 2 is only about 2.4e-7 away.
    const struct {
        const char* what;
        std::function<void()> change, undo;
    } cases[] = {
        {"a position one bit further",
         [&] { child->transform.localPosition.SetY(std::nextafter(2.0f, 3.0f)); },
         [&] { child->transform.localPosition.SetY(2); }},
        {"a rotation",
         [&] {
             child->transform.localRotation = {0, 1, 0, 0};
         },
         [&] {
             // The rotation was not set above, so this has to equal the one a new transform starts
             // with for the hash to return to base.
             child->transform.localRotation = {1, 0, 0, 0};
         }},
        {"a scale", [&] { child->transform.localScale.SetZ(2); },
         [&] { child->transform.localScale.SetZ(1); }},
        {"an object switched off", [&] { child->SetActive(false); },
         [&] { child->SetActive(true); }},
        {"a renamed object", [&] { child->name = "Other"; }, [&] { child->name = "Child"; }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_NE(platform::HashState(engine, dump), base) << c.what;
        c.undo();
        EXPECT_EQ(platform::HashState(engine, dump), base) << c.what << ", undone";
    }
    json other = dump;
    other["money"] = 6;
    EXPECT_NE(platform::HashState(engine, other), base) << "a value of the dump";
    // Back to the original dump first; with money still at 6 the hash would differ whatever the
    // console held.
    other = dump;
    other["console"].push_back("b");
    EXPECT_EQ(platform::HashState(engine, other), base) << "the console log is left out";
}

} // namespace
