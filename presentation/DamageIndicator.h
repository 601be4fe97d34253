#pragma once
#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Ref.h"
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {
class Text;
}
class DamageTextScript;

// Floating numbers: a short text ("+4") rises from a point in the world, scales by a curve and
// goes. The texts come from a pool made at start; the oldest is reused when all run.
class DamageIndicator : public platform::Component {
  public:
    enum class ColorType { White, Red, Orange, Yellow, Green, Blue, Purple };
    struct ColorClass {
        std::string n;
        ColorType colorType = ColorType::White;
        glm::vec4 color{1.0f};
    };

    static inline platform::Ref<DamageIndicator> scr;

    uint32_t count = 10;
    std::function<platform::GameObject*(platform::Engine&)> prefText;
    float speed = 1;
    platform::Curve moveCurve = platform::Curve::Linear({{0, 0}, {1, 1.5f}});
    platform::Curve scaleCurve = platform::Curve::Linear({{0, 0.6f}, {0.2f, 1.1f}, {1, 1}});
    std::vector<platform::Ref<DamageTextScript>> damageTexts;
    int index = 0;
    std::vector<ColorClass> colors;

    void Show(glm::vec3 position, const std::string& txt, ColorType color);

  protected:
    void OnCreate() override { scr = this; }
    void OnStart() override;
    void OnDestroy() override {
        if (scr == this) scr.Reset();
    }
};

// One floating text of the pool: the object sits at the start point, its text child rises.
class DamageTextScript : public platform::Component {
  public:
    platform::Ref<platform::Text> txt;
    platform::Ref<platform::GameObject> trMove;
    platform::Ref<platform::GameObject> trCamera;
    bool isWorld = false;
    bool active = false;
    float t = 0;
    platform::Curve moveCurve, scaleCurve;
    float moveCurveLength = 0, scaleCurveLength = 0;
    float speed = 1;
    glm::vec3 v3Look{0.0f};

    void Init();
    void StartShow(glm::vec3 position, const std::string& text, glm::vec4 color,
                   const platform::Curve& move, const platform::Curve& scale, float playSpeed);

  protected:
    void OnFrame() override;

  private:
    void MoveAndScale(float time);
    void FaceCamera();
};

// Keeps a world label turned towards the main camera, tilting about the world x axis only.
class LookToCamera : public platform::Component {
  public:
    platform::Ref<platform::GameObject> trCamera;
    glm::vec3 v{0.0f};
    // The rotation facing a camera at `camera` from `own`, ignoring the x difference.
    static glm::quat Facing(glm::vec3 own, glm::vec3 camera);

  protected:
    void OnStart() override;
    void OnFrame() override;
};
