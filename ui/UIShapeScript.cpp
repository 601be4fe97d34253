/*
 * Builds a rounded plate from stacked images and can paint its front with a baked gradient.
 * BakeShape drives it: it clones the style, SpawnObjects finds or creates the layer objects and
 * fills the image references, and SetShape sizes, places and colours the layers through them. The
 * gradient comes last, since it paints the front image made before. A UILayer value picks an
 * object's name, its image slot and its drawing order.
 */
#include "ui/UIShapeScript.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/Corv.h"
#include <algorithm>
#include <functional>
#include <random>

using platform::GameObject;
using platform::Image;
using platform::RectTransform;

std::string_view UILayerName(UILayer layer) {
    // Indexed by the enum's value, so the names must stay in the order of UILayer.
    static constexpr std::string_view names[] = {"outoutline", "outline",  "top",  "back",  "front",
                                                 "txtOutline", "txtFront", "icon", "parent"};
    return names[size_t(layer)];
}

glm::vec4 Gradient::Evaluate(float time) const {
    if (keys.empty()) return glm::vec4(1);
    if (time <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Keys must be in ascending time. With keys at 0 and 1, a time of 0.25 mixes in a quarter
        // of the second colour. Of two keys at one time, the earlier answers for that time and the
        // later starts the next segment: a hard step.
        if (time > keys[i].time) continue;
        const Key &a = keys[i - 1], &b = keys[i];
        const float span = b.time - a.time;
        return span <= 0 ? b.color : glm::mix(a.color, b.color, (time - a.time) / span);
    }
    return keys.back().color;
}

// ------------------------------------------------------------------------------- gradient

void UIGradientScript::Create() {
    engine().console.Info("Create");
    Bake();
}

void UIGradientScript::Refresh() {
    // An empty ID makes Bake draw one from the object's present path; an unchanged path gives the
    // same ID.
    uniqueID.clear();
    Bake();
}

void UIGradientScript::Bake() {
    if (uniqueID.empty()) {
        // Its own generator, seeded by where the shape is: naming a texture must not move the
        // game's one random source.
        static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::mt19937 draw(
            uint32_t(std::hash<std::string>{}(Corvanth::Corv::GetHierachyPath(gameObject()))));
        std::uniform_int_distribution<size_t> pick(0, kChars.size() - 1);
        for (int i = 0; i < 6; ++i)
            uniqueID += kChars[pick(draw)];
    }
    img = gameObject().GetComponent<Image>();
    if (!img) {
        engine().console.Error("Corv: UIGradientScript: No image found");
        return;
    }
    SetColor();
}

void UIGradientScript::SetColor() {
    engine().console.Info("SetColor");
    auto texture = std::make_shared<platform::ColumnTexture>();
    // A quality of 0 still gives one row. With 100 rows the samples run from 0 to 0.99, as i is
    // divided by the row count.
    const int rows = std::max(quality, 1);
    texture->rows.resize(size_t(rows));
    for (int i = 0; i < rows; ++i)
        texture->rows[size_t(i)] =
            gradient.Evaluate(std::clamp(float(i) / float(rows), 0.0f, 1.0f));
    backgroundTexture = texture;
    if (img) {
        img->texture = texture;
        img->sprite = "gradient " + uniqueID;
    }
    // The texture lives with the image; the game writes no file of it.
}

// ---------------------------------------------------------------------------------- shape

void UIShapeScript::ShapeStyleSettings::Clone(const ShapeStyleSettings& deriveFrom) {
    *this = deriveFrom;
    // The assignment above copied only the pointer; without its own gradient, a key changed here
    // would change in the source style too.
    if (deriveFrom.frontGradient)
        frontGradient = std::make_shared<Gradient>(*deriveFrom.frontGradient);
}

// Null for the text layers and the parent. The loops over fixed layers dereference the result
// unchecked, so a layer added to them needs a case here.
platform::Ref<Image>* UIShapeScript::ImageSlot(UILayer layer) {
    switch (layer) {
    case UILayer::outoutline:
        return &imgOutoutline;
    case UILayer::outline:
        return &imgOutline;
    case UILayer::top:
        return &imgTop;
    case UILayer::back:
        return &imgBack;
    case UILayer::front:
        return &imgFront;
    case UILayer::icon:
        return &imgIcon;
    default:
        return nullptr;
    }
}

namespace {

RectTransform* RectOf(GameObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) {
        rt = o.AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = glm::vec2(0.5f);
        rt->sizeDelta = {0, 0};
    }
    return rt;
}

// Layers are placed as the shape's authors describe them: y up from the shape's centre, the
// pivot's y counted from the bottom. The canvas counts both from the top.
struct Placement {
    RectTransform& rt;
    // Reading and writing use the same flip: a pivot y of 1, the top edge, is stored as 0, and a
    // position y of 30 as -30.
    glm::vec2 Pivot() const { return {rt.pivot.x, 1 - rt.pivot.y}; }
    void SetPivot(glm::vec2 p) { rt.pivot = {p.x, 1 - p.y}; }
    glm::vec2 Position() const { return {rt.anchoredPosition.x, -rt.anchoredPosition.y}; }
    void SetPosition(glm::vec2 p) { rt.anchoredPosition = {p.x, -p.y}; }
    void SetSize(glm::vec2 s) { rt.sizeDelta = s; }
};

} // namespace

void UIShapeScript::SpawnObjects() {
    platform::Engine& e = engine();
    GameObject* group = childGroup.Get();
    if (!group)
        for (GameObject* c : gameObject().children())
            if (auto* id = c->GetComponent<UILayerID>(); id && id->uilayer == UILayer::parent)
                group = c;
    if (!group) {
        group = e.CreateObject("childGroup", &gameObject());
        group->AddComponent<UILayerID>(UILayer::parent);
    }
    group->SetParent(&gameObject());
    group->SetSiblingIndex(0);
    group->name = "childGroup";
    group->transform.localPosition = glm::vec3(0);
    RectOf(*group);
    childGroup = group;

    // References are found anew from the children's markers, so existing layers are reused. The
    // first match for a layer wins; a further one stays in the group unreferenced.
    for (UILayer l : {UILayer::outoutline, UILayer::outline, UILayer::top, UILayer::back,
                      UILayer::front, UILayer::icon})
        ImageSlot(l)->Reset();
    txtFront.Reset();
    txtOutline.Reset();
    for (GameObject* c : group->children()) {
        auto* id = c->GetComponent<UILayerID>();
        if (!id) continue;
        if (id->uilayer == UILayer::txtFront || id->uilayer == UILayer::txtOutline) {
            auto& slot = id->uilayer == UILayer::txtFront ? txtFront : txtOutline;
            if (!slot) slot = c->GetComponent<platform::Text>();
        } else if (auto* slot = ImageSlot(id->uilayer); slot && !*slot) {
            *slot = c->GetComponent<Image>();
        }
    }

    for (UILayer l :
         {UILayer::back, UILayer::front, UILayer::outline, UILayer::outoutline, UILayer::top}) {
        platform::Ref<Image>& slot = *ImageSlot(l);
        GameObject* o =
            slot ? &slot->gameObject() : e.CreateObject(std::string(UILayerName(l)), group);
        o->name = std::string(UILayerName(l));
        o->SetParent(group);
        o->transform.localPosition = glm::vec3(0);
        o->SetSiblingIndex(int(l));
        if (!o->GetComponent<UILayerID>()) o->AddComponent<UILayerID>(l);
        RectOf(*o);
        Image* image = o->GetComponent<Image>();
        if (!image) {
            image = o->AddComponent<Image>();
            image->raycastTarget = false;
        }
        if (l == UILayer::front && !o->GetComponent<UIGradientScript>())
            o->AddComponent<UIGradientScript>();
        slot = image;
    }
    // Drawing order is the layer order, whatever order the children were found in.
    std::vector<GameObject*> layers(group->children().begin(), group->children().end());
    // Sorts a copy, since SetSiblingIndex reorders the child list itself. Children without a
    // marker rank as parent and go last; equal ranks keep their order.
    std::stable_sort(layers.begin(), layers.end(), [](GameObject* a, GameObject* b) {
        auto rank = [](GameObject* o) {
            auto* id = o->GetComponent<UILayerID>();
            return id ? int(id->uilayer) : int(UILayer::parent);
        };
        return rank(a) < rank(b);
    });
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i]->SetSiblingIndex(int(i));
}

glm::vec4 UIShapeScript::Radii() const {
    const ShapeStyleSettings& s = element;
    glm::vec4 r = s.uniform ? glm::vec4(s.cornerRadiusUniform) : s.cornerRadius;
    if (!s.maxCorner) {
        // Half the height left above the back part is the limit. With height 70 and backHeight 10
        // it is 30: radii 60, 40, 20 and 0 get a factor of 30 / 60 where they exceed it and become
        // 30, 20, 20 and 0.
        const float limit = (s.height - s.backHeight) * 0.5f;
        const float m = std::max({r.x, r.y, r.z, r.w});
        if (limit < m)
            for (int i = 0; i < 4; ++i)
                if (r[i] > limit) r[i] *= limit / m;
    }
    return r;
}

void UIShapeScript::SetShape() {
    const ShapeStyleSettings& s = element;
    const float w = s.width, h = s.height;
    const glm::vec4 radii = Radii();
    for (UILayer l :
         {UILayer::outline, UILayer::back, UILayer::front, UILayer::top, UILayer::outoutline}) {
        Image* image = ImageSlot(l)->Get();
        if (!image) continue;
        GameObject& o = image->gameObject();
        Placement p{*RectOf(o)};
        glm::vec2 size{};
        switch (l) {
        case UILayer::outoutline:
            size = {w + s.outlineWidth + s.outlineBackWidth,
                    h + s.outlineWidth + s.outlineBackWidth};
            o.SetActive(s.outlineBackWidth > 0 || s.outlineBackHeight > 0);
            p.SetPosition({p.Position().x, -s.outlineBackHeight});
            image->color = s.outlineBackColor;
            break;
        case UILayer::outline:
            size = {w + s.outlineWidth, h + s.outlineWidth};
            o.SetActive(s.outlineWidth > 0);
            image->color = s.outlineColor;
            break;
        case UILayer::top:
            // This layer reaches down behind the front instead of being topHeight high. With
            // height 70, backHeight 10 and topHeight 5 it is 60 high, and the front starts 5 below
            // the plate's top edge.
            size = {w, h - s.backHeight};
            o.SetActive(s.topHeight > 0);
            p.SetPosition({p.Position().x, s.backHeight * 0.5f});
            image->color = s.topColor;
            break;
        case UILayer::back:
            o.SetActive(s.backHeight > 0);
            // Without a top strip the back is a whole plate moved down: at height 70 it is 68 high
            // and spans 32 to -36.
            if (s.topHeight <= 0) {
                size = {w, h - 2};
                p.SetPivot({0.5f, 0.5f});
                p.SetPosition({0, -2});
            } else {
                // Placed by its bottom edge and ending 1 below the front's top, so it leaves the
                // strip visible although drawn after it. With height 70 and topHeight 5 it runs
                // from -34 to 29; the front starts at 30.
                p.SetPivot({0.5f, 0});
                p.SetPosition({0, -(h - 2) * 0.5f});
                size = {w, h - s.topHeight - 2};
            }
            image->color = s.backColor;
            break;
        case UILayer::front:
            size = {std::max(w - s.frontWidth, 0.0f),
                    std::max(h - s.backHeight - s.topHeight, 0.0f)};
            p.SetPivot({0.5f, 1});
            p.SetPosition({p.Position().x, h * 0.5f - s.topHeight});
            // A plain front drops any texture of an earlier gradient. With a gradient set, colour
            // and texture are left for BakeShape to fill.
            if (!s.gradient) {
                if (auto* g = o.GetComponent<UIGradientScript>()) g->setGradient = false;
                image->color = s.frontColor;
                image->sprite.clear();
                image->texture.reset();
            }
            break;
        default:
            break;
        }
        p.SetSize(size);
        const bool outline = l == UILayer::outline || l == UILayer::outoutline;
        // Outline corners grow with the layer's height: around a plate 70 high, an outline 84 high
        // turns a radius of 20 into 24.
        image->cornerRadius = outline && h > 0 ? radii * (size.y / h) : radii;
    }
}

platform::Image* BakeShape(GameObject& object, const UIShapeStyle& style) {
    auto* shape = object.AddComponent<UIShapeScript>();
    shape->element.Clone(style.settings);
    shape->SpawnObjects();
    shape->SetShape();
    Image* front = shape->imgFront.Get();
    if (auto* g = front ? front->gameObject().GetComponent<UIGradientScript>() : nullptr) {
        // Needs both the flag and a gradient; with the flag alone the front keeps the colour it
        // had, as SetShape skips it too.
        if (style.settings.gradient && style.settings.frontGradient) {
            g->gradient = *style.settings.frontGradient;
            g->setGradient = true;
            g->Refresh();
            front->color = glm::vec4(1);
        }
        // The image shares ownership of the baked texture, so the texture outlives this script.
        object.engine().Destroy(g);
    }
    object.engine().Destroy(shape);
    return front;
}
