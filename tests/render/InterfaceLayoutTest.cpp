/*
 * Exercises the interface code, from canvas scaling to pointer clicks, with small layouts whose
 * results can be worked out by hand. Canvas units start at the top left, y grows downwards, and
 * the reference canvas is 720 by 1280. The RectTransform test calls Layout directly with a parent
 * rectangle, while the fixture tests build a scene with one Canvas object, then read rectangles
 * through CollectUi or run frames and check a log of handler calls. The ramp, overlap and colour
 * tag tests need no engine.
 */
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The scale comes from one axis, chosen by aspect, and the other axis follows from the window's
// shape. For 540x1200 the factor is 720/540 = 1.333, so the height becomes 1600; for 1280x720 it
// is 1280/720 = 1.778, so the width becomes 2275.56.
TEST(CanvasScaler, FitsTheReferenceMatchingWidthOrHeightByAspect) {
    const CanvasScaler s;
    struct Case {
        glm::vec2 window, canvas;
    };
    const Case cases[] = {
        {{540, 960}, {720, 1280}},       // 9:16: the reference itself
        {{1080, 1920}, {720, 1280}},     // high DPI, same aspect
        {{540, 1200}, {720, 1600}},      // taller phone: width matches, more height
        {{1280, 720}, {2275.56f, 1280}}, // landscape: height matches
    };
    for (const Case& c : cases) {
        const glm::vec2 got = s.CanvasSize(c.window);
        EXPECT_NEAR(got.x, c.canvas.x, 0.01f) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(got.y, c.canvas.y, 0.01f) << c.window.x << "x" << c.window.y;
    }
    EXPECT_EQ(s.ToCanvas({270, 480}, {540, 960}), glm::vec2(360, 640));
}

TEST(RectTransform, LaysOutAnchorsPivotAndSize) {
    Engine engine;
    engine.RegisterScene(0, "t", [](Engine&) {});
    engine.LoadScene(0);
    auto* rt = engine.CreateObject("E")->AddComponent<RectTransform>();
    const Rect parent{{100, 200}, {400, 800}};
    struct Case {
        const char* what;
        glm::vec2 aMin, aMax, pivot, pos, size;
        Rect expected;
    };
    // The pivot is placed at the anchor point plus pos, and size is added to the span between the
    // anchors. Bottom right: the anchor is (500, 1000), the pivot lands on (490, 990), and taking
    // off the full 50 gives (440, 940). Stretched with a margin: the span 400x800 plus (-20, -40)
    // gives 380x760, centred in the parent at (110, 220).
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {{250, 575}, {100, 50}}},
        {"top centre, pivot top",
         {0.5f, 0},
         {0.5f, 0},
         {0.5f, 0},
         {0, 30},
         {200, 80},
         {{200, 230}, {200, 80}}},
        {"top left", {0, 0}, {0, 0}, {0, 0}, {20, 40}, {60, 30}, {{120, 240}, {60, 30}}},
        {"bottom right, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         {{440, 940}, {50, 50}}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {{110, 220}, {380, 760}}},
        {"stretched across the top",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 0},
         {0, 100},
         {{100, 200}, {400, 100}}},
    };
    for (const Case& c : cases) {
        rt->anchorMin = c.aMin;
        rt->anchorMax = c.aMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        const Rect r = rt->Layout(parent);
        EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.size.x, c.expected.size.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.size.y, c.expected.size.y, 1e-3f) << c.what;
    }
}

struct UiFixture : ::testing::Test {
    Engine engine;
    GameObject* canvas = nullptr;
    void SetUp() override {
        engine.RegisterScene(0, "t", [](Engine&) {});
        engine.LoadScene(0);
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // With both anchors equal the span between them is zero, so size is the box's real size. Pivot
    // and position keep their defaults, which centre the box on the anchor point.
    GameObject* Box(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 size) {
        GameObject* o = engine.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = size;
        return o;
    }
};

TEST_F(UiFixture, ChildrenLayOutInsideParentsAndDrawInHierarchyOrderAfterWorldLabels) {
    GameObject* panel = Box("Panel", canvas, {0.5f, 0.5f}, {200, 200});
    GameObject* child = Box("Child", panel, {0, 0}, {20, 20}); // centred on the panel's corner
    // The child gets its Image before the panel does, so a list in order of component creation
    // would fail the checks below.
    child->AddComponent<Image>();
    panel->AddComponent<Image>();
    engine.CreateObject("Sign")->AddComponent<Text>()->text = "STAGE 1"; // a world label
    auto* hiddenText = Box("Hidden", canvas, {0, 0}, {1, 1})->AddComponent<Text>();
    hiddenText->SetEnabled(false);

    const auto ui = CollectUi(engine, {720, 1280});
    ASSERT_EQ(ui.size(), 3u);
    EXPECT_TRUE(ui[0].world);
    EXPECT_EQ(ui[1].object, panel);
    EXPECT_EQ(ui[2].object, child);
    // The panel's corner is at (360 - 100, 640 - 100) = (260, 540), and half of the child's 20
    // comes off each axis.
    EXPECT_EQ(ui[2].rect, (Rect{{250, 530}, {20, 20}}));
    panel->SetActive(false);
    EXPECT_EQ(CollectUi(engine, {720, 1280}).size(), 1u);
}

TEST_F(UiFixture, WorldLabelsKeepClearOfPanelsOnlyWhileAShadeCoversTheCanvas) {
    const glm::vec2 size{720, 1280};
    GameObject* fade = Box("Fade", canvas, {0.5f, 0.5f}, size); // clear: shades nothing
    // This image covers the whole canvas, so it is the zero alpha that keeps it from counting as a
    // shade.
    fade->AddComponent<Image>()->color.a = 0;
    Box("Title", canvas, {0.5f, 0.1f}, {680, 140})->AddComponent<Text>()->text = "BONEPIT";
    Box("Plate", canvas, {0.5f, 0.02f}, {260, 78})->AddComponent<Image>();
    engine.CreateObject("Sign")->AddComponent<Text>()->text = "STAGE 1"; // a world label
    EXPECT_TRUE(ShadedPanels(CollectUi(engine, size), size).empty());

    GameObject* menu = Box("Menu", canvas, {0.5f, 0.5f}, size);
    menu->AddComponent<Image>()->color = {0, 0, 0, 0.35f};
    const auto panels = ShadedPanels(CollectUi(engine, size), size);
    ASSERT_EQ(panels.size(), 2u); // the title and the plate, not the shade nor the sign
    // The title's centre (360, 128) less half of 680x140 gives (20, 58).
    EXPECT_EQ(panels[0], (Rect{{20, 58}, {680, 140}}));
    menu->SetActive(false);
    EXPECT_TRUE(ShadedPanels(CollectUi(engine, size), size).empty());
}

TEST(ColumnTexture, KeepsTheEndsAndEveryRowWhereTheRampBends) {
    const auto ramp = [](int n, auto colourAt) {
        ColumnTexture t;
        for (int i = 0; i < n; ++i)
            t.rows.push_back(colourAt(float(i) / float(n - 1)));
        return t.BendRows();
    };
    const glm::vec4 a{0.2f, 0.3f, 0.5f, 1}, b{0.1f, 0.2f, 0.3f, 1};
    using Rows = std::vector<size_t>;
    EXPECT_EQ(ramp(100, [&](float t) { return glm::mix(a, b, t); }), (Rows{0, 99}));
    // A single row makes the position 0/0, so this function leaves its argument unused.
    EXPECT_EQ(ramp(1, [&](float) { return a; }), (Rows{0}));
    // Up to the middle and back: the turn is kept.
    EXPECT_EQ(ramp(11, [&](float t) { return glm::mix(a, b, 1 - std::abs(2 * t - 1)); }),
              (Rows{0, 5, 10}));
    // A curve keeps enough rows that no skipped row is off its chord by half a colour step.
    const auto curve = [&](float t) { return glm::mix(a, b, t * t); };
    const Rows kept = ramp(100, curve);
    EXPECT_GT(kept.size(), 3u);
    for (size_t k = 0; k + 1 < kept.size(); ++k)
        for (size_t i = kept[k] + 1; i < kept[k + 1]; ++i) {
            const float t = float(i - kept[k]) / float(kept[k + 1] - kept[k]);
            const glm::vec4 chord =
                glm::mix(curve(float(kept[k]) / 99), curve(float(kept[k + 1]) / 99), t);
            // The length spans all four channels, so the limit of 0.5/255 covers their combined
            // error and is stricter than a limit per channel.
            EXPECT_LE(glm::length(curve(float(i) / 99) - chord), 0.5f / 255) << "row " << i;
        }
}

// An edge belongs to neither side: a spans 0 to 10, so a box starting at x = 10 or ending at y = 0
// shares no area with it.
TEST(RectOverlap, EdgesThatOnlyTouchDoNotOverlap) {
    const Rect a{{0, 0}, {10, 10}};
    EXPECT_TRUE(Overlaps(a, {{9, 9}, {5, 5}}));
    EXPECT_TRUE(Overlaps(a, {{2, 2}, {1, 1}})); // inside
    EXPECT_FALSE(Overlaps(a, {{10, 0}, {5, 5}}));
    EXPECT_FALSE(Overlaps(a, {{0, -5}, {10, 5}}));
}

TEST_F(UiFixture, PointerGoesToTheTopmostRaycastTargetAndClicksOnlyWhenReleasedOverIt) {
    GameObject* back = Box("Back", canvas, {0.5f, 0.5f}, {400, 400});
    back->AddComponent<Image>();
    auto* backHandler = back->AddComponent<PointerHandler>();
    GameObject* button = Box("Button", canvas, {0.5f, 0.5f}, {100, 100});
    button->AddComponent<Image>();
    auto* handler = button->AddComponent<PointerHandler>();
    GameObject* glass = Box("Glass", canvas, {0.5f, 0.5f}, {100, 100}); // over it, not a target
    // Created last, the glass lies over the button; as a raycast target it would take the presses
    // meant for the button.
    glass->AddComponent<Image>()->raycastTarget = false;
    canvas->AddComponent<PointerEvents>();
    std::vector<std::string> log;
    handler->onDown.AddListener([&] { log.push_back("down"); });
    handler->onUp.AddListener([&] { log.push_back("up"); });
    handler->onClick.AddListener([&] { log.push_back("click"); });
    backHandler->onClick.AddListener([&] { log.push_back("back click"); });

    auto press = [&](glm::vec2 down, glm::vec2 up) {
        engine.input.PointerDown(down);
        engine.RunFrame(0.02);
        engine.input.PointerUp(up);
        engine.RunFrame(0.02);
    };
    // The button covers 310 to 410 by 590 to 690, so a release 10 units away is still over it and
    // clicks.
    press({360, 640}, {370, 650});
    press({360, 640}, {10, 10});   // dragged off: no click
    press({200, 640}, {200, 640}); // beside the button: the panel behind gets it
    // The second press adds down and up without click, as the release still goes to the button
    // that was pressed. The third shows as one entry because the back handler has a listener on
    // click alone.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click", "down", "up", "back click"}));
}

TEST(RichText, SplitsColourTagsIntoRuns) {
    // Half alpha rather than full shows that a tag replaces red, green and blue only.
    const glm::vec4 white{1, 1, 1, 0.5f};
    const auto runs = ParseRichText("LEVEL <color=#FF8000>7</color> done <color=#zz>x", white);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "LEVEL ");
    EXPECT_EQ(runs[0].color, white);
    EXPECT_EQ(runs[1].text, "7");
    EXPECT_NEAR(runs[1].color.r, 1, 1e-6f);
    EXPECT_NEAR(runs[1].color.g, 128.0f / 255, 1e-6f);
    EXPECT_EQ(runs[1].color.b, 0);
    EXPECT_EQ(runs[1].color.a, 0.5f) << "the tag keeps the text's alpha";
    EXPECT_EQ(runs[2].text, " done <color=#zz>x") << "a malformed tag is plain text";
    EXPECT_TRUE(ParseRichText("", white).empty());
}

} // namespace
