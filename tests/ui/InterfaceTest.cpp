/*
 * Checks the interface components one by one on a bare engine: a test builds its objects in code,
 * steps frames of a chosen length and reads the fields back. Frame lengths are picked so that a
 * frame falls on, or just beside, the moment being checked. Several components work through static
 * state, namely the save, the text styles, the screen, the current panel manager and the list of
 * break points. That state outlives an engine, so tests set what they need before adding a
 * component, and some of it is put back afterwards.
 */
#include "economy/CurrencyScript.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextEffects.h"
#include "shell/Corv.h"
#include "tests/platform/EngineFixture.h"
#include "ui/AnimationPopup.h"
#include "ui/AnimationPopupList.h"
#include "ui/ButtonClick.h"
#include "ui/CanvasModifier.h"
#include "ui/PanelManager.h"
#include "ui/PanelSafeArea.h"
#include "ui/TextScript.h"
#include "ui/UIShapeScript.h"
#include <gtest/gtest.h>
#include <map>

using namespace platform;
using Corvanth::Corv;
using testing_support::EngineFixture;

namespace {

struct Interface : EngineFixture, ::testing::Test {
    // Runs before the engine fixture is torn down. The screen is static and the safe area test
    // leaves it in landscape, while the button tests press at the middle of a 720 by 1280 screen,
    // so the size is restored here.
    ~Interface() override {
        Corv::Hide::ResetRun();
        Screen::Set({720, 1280});
    }
};

TEST_F(Interface, PanelSwitchesPerOperationAndWarnsOfAMissingPanel) {
    using Op = void (PanelManager::*)();
    // A null operation stands for the state the panels are in after the first frame, before
    // anything has been switched.
    struct Case {
        const char* name;
        Op op;
        std::vector<PanelType> shown;
    };
    using P = PanelType;
    const Case cases[] = {
        {"start", nullptr, {P::menu, P::level, P::coins}},
        {"game", &PanelManager::GamePanel, {P::game, P::level, P::coins}},
        {"win", &PanelManager::WinPanel, {P::menu, P::win, P::coins}},
        {"lose", &PanelManager::LosePanel, {P::menu, P::lose, P::coins}},
        {"settings", &PanelManager::SettingsPanel, {P::settings}},
        {"menu", &PanelManager::MenuPanel, {P::menu, P::level, P::coins}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so an operation is judged from the start state and not from
        // what the case before it left on.
        Engine e;
        e.RegisterScene(0, "Panels", [](Engine& e) {
            GameObject* canvas = e.CreateObject("Canvas");
            canvas->AddComponent<PanelManager>();
            // No dev panel, and a second win panel that is never switched.
            for (P p : {P::menu, P::game, P::win, P::lose, P::level, P::coins, P::settings, P::win})
                e.CreateObject(std::string(PanelTypeName(p)), canvas)
                    ->AddComponent<PanelTypeHolder>()
                    ->panelType = p;
        });
        e.LoadScene(0);
        e.RunFrame(1.0 / 60);
        PanelManager& m = *PanelManager::manager;
        if (c.op) (m.*c.op)();
        // Gathered in the order of allPanels and compared exactly: an extra panel fails as surely
        // as a missing one. Were the second win panel switched on as well, the list for "win"
        // would be one entry too long.
        std::vector<P> shown;
        for (const auto& panel : m.allPanels)
            if (panel->gameObject().activeSelf()) shown.push_back(panel->panelType);
        EXPECT_EQ(shown, c.shown);
        // None of the operations above may look for the missing dev panel; asking for it directly
        // then warns exactly once.
        EXPECT_EQ(e.console.Count(LogLevel::Warning, "Corv: Panel not found: dev"), 0);
        m.DevPanel();
        EXPECT_EQ(e.console.Count(LogLevel::Warning, "Corv: Panel not found: dev"), 1);
    }
}

TEST_F(Interface, MoneyCounterWritesPlainDecimalsAndPopsOnlyOnEarning) {
    // The counter takes its amount from the static save, so a save must be there before the first
    // Refresh().
    Corv::SaveData = std::make_unique<Corvanth::SaveData>();
    GameObject* o = engine.CreateObject("Money");
    auto* money = o->AddComponent<CurrencyScript>();
    money->txt = o->AddComponent<Text>();
    money->popup = o->AddComponent<AnimationPopup>();
    // The cases rule out grouping and shortening: 1000 stays "1000", the largest int is written in
    // full and a negative amount keeps its sign.
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1000"}, {2147483647, "2147483647"}, {-20, "-20"}};
    for (const auto& [amount, text] : cases) {
        Corv::SaveData->currency = amount;
        // The number of starts adds up over the cases, so it is measured against its value before
        // each one. Refresh(false) must leave it alone and Refresh(true) must raise it by one,
        // even when the amount has not changed.
        const int before = money->popup->starts;
        money->Refresh(false);
        EXPECT_EQ(money->txt->text, text);
        EXPECT_EQ(money->popup->starts, before);
        money->Refresh(true);
        EXPECT_EQ(money->popup->starts, before + 1);
    }
}

TEST_F(Interface, PopupPeaksAtExactlyTenPercentOverHalfWayAndKeepsTheObjectsScale) {
    GameObject* o = engine.CreateObject("Card");
    // A scale other than 1 shows that the popup multiplies the object's own scale: it peaks at 2 ×
    // 1.1 = 2.2 and comes back to 2, not to 1.
    o->transform.localScale = glm::vec3(2);
    auto* pop = o->AddComponent<AnimationPopup>();
    float peak = 0;
    double peakAt = 0;
    for (int i = 0; i < 20; ++i) {
        // At 1/80 s a frame, the tenth falls on 0.125 s, the middle of the quarter second, so the
        // peak itself is sampled. The strict comparison below keeps the first frame that reached
        // it.
        engine.RunFrame(1.0 / 80);
        if (o->transform.localScale->x > peak) {
            peak = o->transform.localScale->x;
            peakAt = engine.time.time;
        }
    }
    EXPECT_FLOAT_EQ(peak, 2.2f); // flat key tangents: the middle key is the top
    EXPECT_NEAR(peakAt, 0.125, 1e-6);
    EXPECT_FALSE(pop->startAnimation);
    EXPECT_FLOAT_EQ(o->transform.localScale->x, 2);
    // With true the popup plays towards nothing: after the same quarter second the scale rests at
    // 0.
    pop->StartPopup(true);
    Frames(20, 1.0 / 80); // 0.25 s
    EXPECT_FALSE(pop->startAnimation);
    EXPECT_FLOAT_EQ(o->transform.localScale->x, 0);
}

TEST_F(Interface, PopupListRevealsEveryEighthSecondAndPausesAtABreakPoint) {
    for (const bool simple : {true, false}) {
        SCOPED_TRACE(simple ? "simple" : "break point");
        // Created switched off, so the list is complete before SetActive(true) sets the reveal
        // going.
        GameObject* root = engine.CreateObject("List", nullptr, false);
        auto* list = root->AddComponent<AnimationPopupList>();
        list->onlyAnimationList = simple;
        std::vector<GameObject*> items;
        for (int i = 0; i < 4; ++i) {
            items.push_back(engine.CreateObject("Item", root, false));
            // The second value marks a break point. In the second pass it sits on item 1, so the
            // list stops once two items are shown.
            list->parentList.childList.push_back({{items.back()}, !simple && i == 1, false});
        }
        auto shown = [&] {
            int n = 0;
            for (GameObject* o : items)
                n += o->activeSelf();
            return n;
        };
        root->SetActive(true);
        // The first item appears on activation itself, before any frame has run.
        EXPECT_EQ(shown(), 1);
        // 1/64 s is exact in binary, so eight frames add up to 0.125 s with no rounding and the
        // reveal falls on the frame expected.
        Frames(8, 1.0 / 64); // 0.125 s
        EXPECT_EQ(shown(), 2);
        Frames(8, 1.0 / 64);
        EXPECT_EQ(shown(), simple ? 3 : 2);
        if (!simple) {
            ASSERT_EQ(AnimationPopupList::breakPoints.size(), 1u);
            // Removing the break point shows the third item at once, without a frame; the fourth
            // then follows an eighth of a second later, as in the simple list.
            AnimationPopupList::RemoveLastBreakPoint();
            EXPECT_EQ(shown(), 3);
            EXPECT_TRUE(AnimationPopupList::breakPoints.empty());
        }
        Frames(8, 1.0 / 64);
        EXPECT_EQ(shown(), 4);
        root->SetActive(false);
        // Switching the root off hides a simple list's items again, ready for another reveal,
        // while a list with break points keeps its items on. activeSelf is read, so the root being
        // off does not itself lower the count.
        EXPECT_EQ(shown(), simple ? 0 : 4);
        engine.Destroy(root);
        Frames(1);
    }
}

TEST_F(Interface, CanvasMatchesWidthBelowSixTenthsAndTheFieldOfViewKeepsItsWidth) {
    // The switch comes at 0.6 itself: 0.59 still matches the width, 0.6 already matches the
    // height.
    for (const auto& [aspect, match] : std::vector<std::pair<float, float>>{
             {0.4615f, 0}, {0.5625f, 0}, {0.59f, 0}, {0.6f, 1}, {0.75f, 1}})
        EXPECT_EQ(CanvasModifier::MatchFor(aspect), match) << aspect;
    // Matching width on a phone: the canvas is 720 wide and as tall as the phone makes it.
    CanvasScaler s;
    s.match = 0;
    // 1080 / 720 is a scale of 1.5, and 2340 / 1.5 = 1560.
    EXPECT_EQ(s.CanvasSize({1080, 2340}), glm::vec2(720, 1560));
    // The horizontal angle stays at 35.98 degrees and the vertical one follows from the aspect:
    // tan(17.99°) = 0.3248, divided by 0.5625 gives 0.5774, the tangent of 30°, hence 60. A
    // narrower screen divides by less, so its vertical angle is larger.
    EXPECT_NEAR(FOVScaler::VerticalFov(35.98339f, 0.5625f), 60, 0.01);
    EXPECT_NEAR(FOVScaler::VerticalFov(35.98339f, 1080.0f / 2340), 70.25, 0.05);
}

// A button in the middle of a canvas that takes pointer events, with a listener that counts its
// clicks. Tests press it through the engine's input, or call it directly.
struct Pressed : Interface {
    ButtonClick* button = nullptr;
    int clicks = 0;
    void SetUp() override {
        GameObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<PointerEvents>();
        GameObject* o = engine.CreateObject("Button", canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {200, 100}; // centred: 260..460 × 590..690
        o->AddComponent<Image>();
        button = o->AddComponent<ButtonClick>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    float Scale() const { return button->transform().localScale->x; }
};

TEST_F(Pressed, ShrinksWhileHeldAndSpringsBackClickingOnlyWhenReleasedOver) {
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "released over" : "released off");
        // Both rounds use the same button, so the count starts over.
        clicks = 0;
        engine.input.PointerDown({360, 640});
        Frames(2, 0.02); // 0.04 s of the 0.042 s it takes
        EXPECT_GT(Scale(), 0.875f);
        // The third frame reaches 0.06 s, past the end of the shrinking; the scale must stop at
        // 0.875 and not run beyond it.
        Frames(1, 0.02);
        EXPECT_FLOAT_EQ(Scale(), 0.875f);
        Frames(10, 0.02);
        EXPECT_FLOAT_EQ(Scale(), 0.875f); // held, it stays down
        EXPECT_EQ(clicks, 0);
        // (100, 100) lies outside the button's 260..460 × 590..690. The button must spring back
        // there too, but without a click.
        engine.input.PointerUp(over ? glm::vec2(360, 640) : glm::vec2(100, 100));
        Frames(3, 0.02);
        EXPECT_FLOAT_EQ(Scale(), 1);
        EXPECT_FALSE(button->startAnimate);
        EXPECT_EQ(clicks, over ? 1 : 0);
    }
}

TEST_F(Pressed, SingleClickFiresOnceAndCallOnHoldFiresOnThePress) {
    button->singleClick = true;
    // Called directly, without the pointer, so the limit is shown to sit in CallFunction() itself:
    // three calls, one click.
    for (int i = 0; i < 3; ++i)
        button->CallFunction();
    EXPECT_EQ(clicks, 1);
    // Clearing the flag lets the button fire again although its single click is spent. From here
    // the press makes the count 2, and the release must not add a third.
    button->singleClick = false;
    button->callOnHold = true;
    engine.input.PointerDown({360, 640});
    Frames(1);
    EXPECT_EQ(clicks, 2);
    engine.input.PointerUp({360, 640});
    Frames(1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Interface, SafeAreaAnchorsForScreenShapes) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        Screen::Area safe;
        glm::vec2 min, max; // canvas anchors, from the top
    };
    // The safe area's y counts from the bottom of the screen and the anchors from the top, so the
    // two ends swap. For the notched phone, 63 px at the bottom give a lower anchor of 1 - 63/2340
    // = 0.9731, and the 2340 - 63 - 2181 = 96 px left at the top give 96/2340 = 0.0410.
    const Case cases[] = {
        {"9:16, no notch", {1080, 1920}, {0, 0, 1080, 1920}, {0, 0}, {1, 1}},
        {"1080x2400, 100 px each end",
         {1080, 2400},
         {0, 100, 1080, 2100},
         {0, 0.0833f},
         {1, 0.9583f}},
        {"notched 1080x2340", {1080, 2340}, {0, 63, 1080, 2181}, {0, 0.0410f}, {1, 0.9731f}},
        {"landscape, notch at the left", {2340, 1080}, {96, 0, 2244, 1080}, {0.0410f, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the component is added, because the anchors are checked before any frame
        // runs.
        Screen::Set(c.screen, c.safe);
        GameObject* o = engine.CreateObject("HUD");
        auto* area = o->AddComponent<PanelSafeArea>();
        auto* rt = o->GetComponent<RectTransform>();
        EXPECT_EQ(o->name, "pan_safeArea");
        EXPECT_NEAR(rt->anchorMin.x, c.min.x, 1e-4);
        EXPECT_NEAR(rt->anchorMin.y, c.min.y, 1e-4);
        EXPECT_NEAR(rt->anchorMax.x, c.max.x, 1e-4);
        EXPECT_NEAR(rt->anchorMax.y, c.max.y, 1e-4);
        Frames(1);
        EXPECT_FALSE(area->enabled()); // applied once in play
    }
}

// Looks up the layers of a baked shape. Building one also checks that the layers' values run from
// 0 upwards without a gap in child order. The pointers belong to the engine's objects, and the
// lookups are meant for layers that the constructor found.
struct Shape {
    std::map<UILayer, Image*> layers;
    explicit Shape(GameObject& o) {
        auto* group = o.children().front();
        EXPECT_EQ(group->name, "childGroup");
        int index = 0;
        for (GameObject* c : group->children()) {
            const UILayer l = c->GetComponent<UILayerID>()->uilayer;
            EXPECT_EQ(int(l), index++); // drawn in layer order
            layers[l] = c->GetComponent<Image>();
        }
    }
    bool Shown(UILayer l) { return layers[l]->gameObject().activeSelf(); }
    glm::vec2 Size(UILayer l) { return Rt(l)->sizeDelta; }
    RectTransform* Rt(UILayer l) { return layers[l]->gameObject().GetComponent<RectTransform>(); }
};

TEST_F(Interface, ShapeLayersFromAStyle) {
    UIShapeStyle style; // 210 × 70, nothing else
    GameObject* plain = engine.CreateObject("Plain");
    BakeShape(*plain, style);
    Shape a(*plain);
    EXPECT_TRUE(a.Shown(UILayer::front));
    for (UILayer l : {UILayer::back, UILayer::top, UILayer::outline, UILayer::outoutline})
        EXPECT_FALSE(a.Shown(l));
    EXPECT_EQ(a.Size(UILayer::front), glm::vec2(210, 70));
    EXPECT_EQ(a.Rt(UILayer::front)->anchoredPosition, glm::vec2(0, -35)); // hangs from the top
    EXPECT_EQ(a.Rt(UILayer::front)->pivot, glm::vec2(0.5f, 0));

    // The style is changed step by step, so each bake below keeps the settings of the one before.
    style.settings.backHeight = 10;
    style.settings.outlineWidth = 10;
    style.settings.cornerRadius = {40, 10, 40, 10};
    GameObject* deep = engine.CreateObject("Deep");
    BakeShape(*deep, style);
    Shape b(*deep);
    EXPECT_TRUE(b.Shown(UILayer::back));
    EXPECT_EQ(b.Size(UILayer::back), glm::vec2(210, 68));
    EXPECT_EQ(b.Rt(UILayer::back)->anchoredPosition, glm::vec2(0, 2)); // lowered by 2
    // The back's height of 10 comes off the front: 70 - 10 = 60. Corners of 40 are then cut to 30,
    // half of that height, while those of 10 fit and stay.
    EXPECT_EQ(b.Size(UILayer::front), glm::vec2(210, 60));
    EXPECT_EQ(b.layers[UILayer::front]->cornerRadius, glm::vec4(30, 10, 30, 10));
    // The outline's corners grow in proportion from the cut values: 30 becomes about 34.29 and 10
    // about 11.43.
    const glm::vec4 outline = b.layers[UILayer::outline]->cornerRadius;
    EXPECT_NEAR(outline.x, 30 * 80.0f / 70, 1e-4);
    EXPECT_NEAR(outline.y, 10 * 80.0f / 70, 1e-4);

    // With maxCorner the front keeps its full corners of 40, although its height still comes from
    // the same settings.
    style.settings.maxCorner = true;
    style.settings.gradient = true;
    style.settings.frontGradient =
        std::make_shared<Gradient>(Gradient{{{0, glm::vec4(0)}, {1, glm::vec4(1)}}});
    GameObject* faced = engine.CreateObject("Faced");
    BakeShape(*faced, style);
    Shape c(*faced);
    EXPECT_EQ(c.layers[UILayer::front]->cornerRadius, glm::vec4(40, 10, 40, 10));
    // The gradient is baked into 100 rows, row i taken at i/100, so the last one holds 0.99 and
    // the end key itself is not reached.
    const auto& rows = c.layers[UILayer::front]->texture->rows;
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_FLOAT_EQ(rows[0].r, 0);
    EXPECT_FLOAT_EQ(rows[1].r, 0.01f);
    EXPECT_FLOAT_EQ(rows[99].r, 0.99f);
    Frames(1); // the generators go; the layers stay
    EXPECT_EQ(faced->GetComponent<UIShapeScript>(), nullptr);
    EXPECT_EQ(c.layers[UILayer::front]->gameObject().GetComponent<UIGradientScript>(), nullptr);
    EXPECT_NE(c.layers[UILayer::front]->texture, nullptr);
}

TEST_F(Interface, TextStylesScaleTheSizeAndTheEffectsAndReportWhatIsMissing) {
    auto font = [](float scale) {
        auto f = std::make_shared<FontSettings>();
        f->font = "DejaVuSans-Bold";
        f->fontScaleSize = scale;
        return f;
    };
    TextSettingsData styles;
    styles.t1.fontSettings = font(0.9f);
    styles.t1.outline = true;
    styles.t2.fontSettings = font(1.25f);
    styles.b1.fontSettings = font(1.25f);
    styles.t3.fontSettings = std::make_shared<FontSettings>(); // no face
    Corv::TextSettingsData = styles;
    auto make = [&](TextType type, int size) {
        GameObject* o = engine.CreateObject("Text");
        auto* t = o->AddComponent<Text>();
        // A size that no case asks for, so a text whose size was never written would stand out.
        // The style takes effect as TextScript is added, with no frame needed.
        t->fontSize = 99;
        o->AddComponent<TextScript>(type, size);
        return t;
    };
    Text* t1 = make(TextType::t1, 40);
    EXPECT_EQ(t1->fontSize, 36);
    EXPECT_EQ(t1->gameObject().GetComponent<Outline>()->effectDistance, glm::vec2(2, 2));
    EXPECT_TRUE(t1->gameObject().GetComponent<Outline>()->enabled());
    EXPECT_FALSE(t1->gameObject().GetComponent<Shadow>()->enabled()); // there, but off
    Text* t2 = make(TextType::t2, 18);
    // 18 × 1.25 = 22.5, which ends as 22 in the whole-number size.
    EXPECT_EQ(t2->fontSize, 22);
    // The shadow's distance is given for size 36 and scales with the final size: -5 × 22/36 is
    // about -3.06.
    EXPECT_NEAR(t2->gameObject().GetComponent<Shadow>()->effectDistance.y, -5 * 22.0f / 36, 1e-5);
    Text* b1 = make(TextType::b1, 18);
    EXPECT_EQ(b1->fontSize, 22);
    EXPECT_EQ(b1->font, "DejaVuSans-Bold");
    // Unlike t1, whose unused shadow is present but disabled, b1 gets no effect component at all.
    EXPECT_EQ(b1->gameObject().GetComponent<TextEffect>(), nullptr);
    EXPECT_EQ(make(TextType::none, 30)->fontSize, 30);
    EXPECT_EQ(engine.console.Count(LogLevel::Error), 0);
    // With a face or settings missing, the text still gets the size asked for, unscaled, and the
    // fault is reported in the console.
    EXPECT_EQ(make(TextType::t3, 30)->fontSize, 30);
    EXPECT_EQ(engine.console.Count(LogLevel::Error, "textSettings t3 FontSettings Font null"), 1);
    make(TextType::t4, 30);
    EXPECT_EQ(engine.console.Count(LogLevel::Error, "textSettings t4 FontSettings null"), 1);
    // Covers the case with no styles at all, and leaves none behind for later tests.
    Corv::TextSettingsData.reset();
    make(TextType::t1, 30);
    EXPECT_EQ(engine.console.Count(LogLevel::Error, "TextSettings null"), 1);
}

} // namespace
