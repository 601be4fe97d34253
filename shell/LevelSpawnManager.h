#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class GameObject;
} // namespace platform

namespace Corvanth {

// Builds the play area from the numbered level templates "Levels/Level <n>", chosen by the
// saved level counter: every template once in order, then the non-tutorial ones in a cycle.
class LevelSpawnManager : public platform::Component {
  public:
    using Template = std::function<platform::GameObject*(platform::Engine&)>;

    static inline platform::Ref<LevelSpawnManager> scr;
    static inline platform::Ref<platform::GameObject> currentLevel;

    int levelCount = 1;
    std::vector<int> tutorialLevels;
    Template openThisLevel; // set: used instead of the numbered templates
    bool spawn = true;

    std::vector<int> lvlList;
    bool looped = false;
    int levelNumber = 0, levelName = 0, loops = 0;

    void SetValues();
    void SpawnLevel();
    // The template number for the counter as SetValues left the list; 0 when the list is empty.
    int ChooseTemplate() const;

  protected:
    void OnCreate() override { scr = this; }
    void OnStart() override;
    void OnDestroy() override;
};

// A level template: {"pieces": [{"name", "mesh" (Box, Sphere, Capsule, Cylinder, Plane),
// "position", "scale", "color"}]}, each piece a child of one root named after the template.
struct LevelTemplate {
    struct Piece {
        std::string name = "Piece";
        int mesh = 0; // platform::MeshKind
        glm::vec3 position{0.0f}, scale{1.0f};
        glm::vec4 color{0.8f, 0.8f, 0.8f, 1};
    };
    std::vector<Piece> pieces;
    // Null, with the reason in `error`, when the text is not such an object.
    static std::optional<LevelTemplate> Parse(const std::string& text, std::string* error);
    platform::GameObject* Build(platform::Engine& engine, const std::string& name) const;
};

} // namespace Corvanth
