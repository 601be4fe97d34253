// A whole-screen shade is folded into the colours under it instead of being blended over them:
// the folded picture must be the blended one, and only plain whole-canvas images may fold.
#include "platform/window/Tint.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace platform;

glm::vec3 Blend(glm::vec3 under, glm::vec4 over) {
    return glm::mix(under, glm::vec3(over), over.a);
}

void ExpectNear(glm::vec3 got, glm::vec3 want, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " channel " << i;
}

TEST(Tint, FoldedShadesGiveTheBlendedPicture) {
    struct Case {
        const char* name;
        std::vector<glm::vec4> shades; // bottom first
        bool hides;
    };
    const Case cases[] = {
        {"no shade", {}, false},
        {"the menu's shade", {{0.05f, 0.1f, 0.2f, 0.35f}}, false},
        {"menu shade under a fade", {{0.05f, 0.1f, 0.2f, 0.35f}, {0, 0, 0, 0.6f}}, false},
        {"a fade at black over the menu", {{0.05f, 0.1f, 0.2f, 0.35f}, {0, 0, 0, 1}}, true},
        {"two coloured shades", {{1, 0, 0, 0.5f}, {0, 0, 1, 0.25f}}, false},
    };
    const glm::vec3 sky{0.56f, 0.83f, 1.0f};
    const glm::vec4 label{1, 0.85f, 0.35f, 0.7f}; // a translucent label over the sky
    for (const Case& c : cases) {
        Tint tint;
        glm::vec3 blendedSky = sky, blendedLabel = Blend(sky, label);
        for (const glm::vec4& s : c.shades) {
            tint.Under(s);
            blendedSky = Blend(blendedSky, s);
            blendedLabel = Blend(blendedLabel, s);
        }
        ExpectNear(tint(sky), blendedSky, c.name);
        // The label is drawn over the tinted sky in its own tinted colour, with its alpha.
        ExpectNear(Blend(tint(sky), glm::vec4(tint(glm::vec3(label)), label.a)), blendedLabel,
                   c.name);
        EXPECT_EQ(tint.none(), c.shades.empty()) << c.name;
        EXPECT_EQ(tint.hides(), c.hides) << c.name;
    }
}

TEST(Tint, OnlyPlainWholeCanvasImagesAreShades) {
    const glm::vec2 canvas{720, 1280};
    const Rect whole{{0, 0}, canvas};
    struct Case {
        const char* name;
        void (*dress)(Image&);
        Rect rect;
        bool world;
        bool shade;
    };
    const Case cases[] = {
        {"a plain translucent fill", [](Image&) {}, whole, false, true},
        {"larger than the canvas", [](Image&) {}, {{-10, -10}, canvas + 20.0f}, false, true},
        {"short of the bottom edge",
         [](Image&) {},
         {{0, 0}, canvas - glm::vec2(0, 1)},
         false,
         false},
        {"a world label", [](Image&) {}, whole, true, false},
        {"clear", [](Image& i) { i.color.a = 0; }, whole, false, false},
        {"partly filled", [](Image& i) { i.fillAmount = 0.5f; }, whole, false, false},
        {"rounded", [](Image& i) { i.cornerRadius = glm::vec4(8); }, whole, false, false},
        {"a disc", [](Image& i) { i.sprite = "circle"; }, whole, false, false},
        {"a gradient",
         [](Image& i) {
             i.texture = std::make_shared<ColumnTexture>(ColumnTexture{{{1, 1, 1, 1}}});
         },
         whole, false, false},
    };
    for (const Case& c : cases) {
        Image image;
        image.color = {0.05f, 0.1f, 0.2f, 0.35f};
        c.dress(image);
        UiElement e;
        e.image = &image;
        e.rect = c.rect;
        e.world = c.world;
        EXPECT_EQ(IsScreenShade(e, canvas), c.shade) << c.name;
    }
    UiElement text; // a text over the whole canvas is no shade
    text.rect = whole;
    EXPECT_FALSE(IsScreenShade(text, canvas));
}

} // namespace
