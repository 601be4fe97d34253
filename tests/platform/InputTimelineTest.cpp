/*
 * Feeds JSON scripts of timed input events through Parse and ApplyUntil, and compares what comes
 * out with the script. Parse reports success as a bool, fills a timeline and explains a refusal in
 * an error string; ApplyUntil takes a time and hands the events due by then to an Input, while
 * teleports go to a handler instead. The tests therefore parse first and then apply with growing
 * times. The last test pairs ApplyUntil with whole engine frames, because a key's down and up
 * edges can only be judged from inside a frame.
 */
#include "platform/core/InputTimeline.h"
#include "tests/platform/EngineFixture.h"
#include <gtest/gtest.h>

using namespace platform;
using Kind = InputTimeline::Entry::Kind;

namespace {

TEST(InputTimeline, ParsesTheDocumentedExample) {
    InputTimeline timeline;
    std::string error;
    // An ASSERT rather than an EXPECT: the reads of e[0] to e[2] below need a filled timeline, and
    // the size check guards them in the same way.
    ASSERT_TRUE(InputTimeline::Parse(R"({"events": [{"t": 0.0, "stick": [0, 1]},
        {"t": 2.5, "key": "m"}, {"t": 3.0, "pointer": "down", "pos": [360, 1000]}]})",
                                     timeline, error))
        << error;
    const auto& e = timeline.events();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, Kind::Stick);
    EXPECT_EQ(e[0].value, glm::vec2(0, 1));
    EXPECT_EQ(e[1].kind, Kind::Key);
    EXPECT_EQ(e[1].key, "m");
    EXPECT_EQ(e[1].t, 2.5);
    EXPECT_EQ(e[2].kind, Kind::PointerDown);
    EXPECT_EQ(e[2].value, glm::vec2(360, 1000));
    // Parsing alone applies nothing, so with three events still waiting the timeline is not
    // finished.
    EXPECT_FALSE(timeline.finished());
}

TEST(InputTimeline, RejectsMalformedText) {
    struct Case {
        const char* text;
        const char* reason; // part of the message
    };
    // The numbers in the stick cases lie past either end of the range, 1.5 above and -1.01 just
    // below; the accepted [-1, 1] after the loop shows that the ends themselves belong to it.
    const Case cases[] = {
        {R"({"events": [], "speed": 2})", "unknown member \"speed\""},
        {R"({"events": [{"t": 1, "key": "a", "hold": true}]})", "unknown member \"hold\""},
        {R"({"events": [{"t": 0, "stick": [1.5, 0]}]})", "within -1..1"},
        {R"({"events": [{"t": 0, "stick": [0, -1.01]}]})", "within -1..1"},
        {R"({"events": [{"t": 0, "stick": [0]}]})", "two numbers"},
        {R"({"events": [{"t": 0, "stick": [0, 1], "pos": [1, 1]}]})", "\"pos\""},
        {R"({"events": [{"t": 0, "pointer": "down"}]})", "\"pos\""},
        {R"({"events": [{"t": 0, "pointer": "drag", "pos": [1, 1]}]})", "\"pointer\" must be"},
        {R"({"events": [{"t": 0, "key": "a", "stick": [0, 0]}]})", "exactly one"},
        {R"({"events": [{"t": -1, "key": "a"}]})", "\"t\""},
        {R"({"events": [{"key": "a"}]})", "\"t\""},
        {R"({"events": [{"t": 0, "key": ""}]})", "non-empty"},
        {R"({"events": [{"t": 0, "teleport": [1, 2]}]})", "three numbers"},
        {R"({"events": [{"t": 0, "teleport": [1, "2", 3]}]})", "three numbers"},
        {R"({"events": [{"t": 0, "teleport": [1, 2, 3], "pos": [1, 1]}]})", "\"pos\""},
        {R"({"events": [{"t": 0, "teleport": [1, 2, 3], "key": "m"}]})", "exactly one"},
        {R"({"events": [{"t": 0, "ad": "close"}]})", "\"watch\" or \"skip\""},
        {R"({"events": [{"t": 0, "ad": "skip", "key": "m"}]})", "exactly one"},
        {R"({"events": {}})", "\"events\" array"},
        {R"({"events": [)", ""},
    };
    for (const Case& k : cases) {
        // Both are made anew for each case, so a message left by an earlier case cannot satisfy a
        // later one.
        InputTimeline timeline;
        std::string error;
        EXPECT_FALSE(InputTimeline::Parse(k.text, timeline, error)) << k.text;
        // Only a part of the message is matched, so its wording may change around that part. The
        // text is printed because the loop sets no trace to tell the cases apart.
        EXPECT_NE(error.find(k.reason), std::string::npos) << k.text << " gave: " << error;
    }
    // Edge values are allowed.
    InputTimeline timeline;
    std::string error;
    EXPECT_TRUE(
        InputTimeline::Parse(R"({"events": [{"t": 0, "stick": [-1, 1]}]})", timeline, error))
        << error;
}

TEST(InputTimeline, AppliesDueEventsInTimeOrder) {
    InputTimeline timeline;
    std::string error;
    // Out of order in the file; the two at t 1 keep their file order.
    ASSERT_TRUE(InputTimeline::Parse(R"({"events": [
        {"t": 2, "stick": [0, -1]},
        {"t": 1, "stick": [1, 0]},
        {"t": 1, "stick": [0.5, 0.5]},
        {"t": 0.5, "pointer": "down", "pos": [10, 20]}]})",
                                     timeline, error))
        << error;
    Input input;
    // In time order the events are 0.5, 1, 1, 2, so nothing is due at 0.4.
    timeline.ApplyUntil(0.4, input);
    EXPECT_FALSE(input.pointerPressed());
    // The limit is inclusive: the two events at exactly 1 are applied together with the press at
    // 0.5. The stick ends at the later of the two in the file, (0.5, 0.5); swapping the tie would
    // leave (1, 0).
    timeline.ApplyUntil(1.0, input);
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointer(), glm::vec2(10, 20));
    EXPECT_EQ(input.stick(), glm::vec2(0.5f, 0.5f));
    EXPECT_FALSE(timeline.finished());
    // A time well past the last event still applies it, and only then is the timeline finished.
    timeline.ApplyUntil(5, input);
    EXPECT_EQ(input.stick(), glm::vec2(0, -1));
    EXPECT_TRUE(timeline.finished());
}

TEST(InputTimeline, TeleportsGoToTheHandlerInTimeOrder) {
    InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(InputTimeline::Parse(R"({"events": [
        {"t": 2, "teleport": [4, 0, -2.5]},
        {"t": 1, "teleport": [-1, 3, 7]},
        {"t": 1, "stick": [1, 0]}]})",
                                     timeline, error))
        << error;
    // The list is already sorted after parsing: the teleport at t 1 comes first although it is
    // written second.
    EXPECT_EQ(timeline.events()[0].kind, Kind::Teleport);
    EXPECT_EQ(timeline.events()[0].position, glm::vec3(-1, 3, 7));
    Input input;
    std::vector<glm::vec3> seen;
    std::vector<glm::vec2> stickThen; // shows the order among events of one time
    // The handler captures by reference and reads input at the moment of the call, so what it
    // stores is the stick as it stood when that teleport came up.
    timeline.SetTeleportHandler([&](const glm::vec3& p) {
        seen.push_back(p);
        stickThen.push_back(input.stick());
    });
    timeline.ApplyUntil(0.5, input);
    EXPECT_TRUE(seen.empty());
    timeline.ApplyUntil(1.5, input);
    EXPECT_EQ(seen, (std::vector<glm::vec3>{{-1, 3, 7}}));
    EXPECT_EQ(input.stick(), glm::vec2(1, 0));
    timeline.ApplyUntil(2, input);
    EXPECT_EQ(seen, (std::vector<glm::vec3>{{-1, 3, 7}, {4, 0, -2.5f}}));
    // At t 1 the teleport precedes the stick in the file, so the handler still sees (0, 0); by the
    // teleport at t 2 the stick holds (1, 0).
    EXPECT_EQ(stickThen, (std::vector<glm::vec2>{{0, 0}, {1, 0}}));
    EXPECT_TRUE(timeline.finished());

    // Without a handler a teleport is dropped and the rest still applies.
    InputTimeline unhandled;
    ASSERT_TRUE(InputTimeline::Parse(
        R"({"events": [{"t": 0, "teleport": [1, 2, 3]}, {"t": 0, "stick": [0, 1]}]})", unhandled,
        error));
    // The input still holds (1, 0) from above, so reading (0, 1) afterwards proves that the event
    // behind the dropped teleport got through.
    unhandled.ApplyUntil(0, input);
    EXPECT_EQ(input.stick(), glm::vec2(0, 1));
    EXPECT_TRUE(unhandled.finished());
}

TEST(InputTimeline, KeyTapLastsOneFrame) {
    // Samples the key from inside OnFrame, one entry per frame, since that is where components see
    // the edges.
    struct Watcher : Component {
        std::vector<bool> down, held, up;
        void OnFrame() override {
            const Input& in = engine().input;
            down.push_back(in.GetKeyDown("m"));
            held.push_back(in.GetKey("m"));
            up.push_back(in.GetKeyUp("m"));
        }
    };
    testing_support::EngineFixture fixture;
    auto* watcher = fixture.engine.CreateObject("W")->AddComponent<Watcher>();
    InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(InputTimeline::Parse(R"({"events": [{"t": 0.03, "key": "m"}]})", timeline, error));
    for (int i = 0; i < 4; ++i) {
        // Events due by the end of the coming frame are applied before it runs. The limits are
        // 0.0167, then 0.0333, so the key at 0.03 goes in ahead of the second frame, index 1 in
        // the lists below.
        timeline.ApplyUntil(fixture.engine.time.unscaledTime + 1.0 / 60.0, fixture.engine.input);
        fixture.engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_EQ(watcher->down, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(watcher->up, (std::vector<bool>{false, true, false, false}));
    // Press and release arrive together, so both edges show in one frame while the key already
    // reads as not held.
    EXPECT_EQ(watcher->held, (std::vector<bool>(4, false)));
}

} // namespace
