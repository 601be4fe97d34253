/*
 * Turns the saved level counter into a play area. At start the list of playable template numbers
 * is built first, because the choice indexes into it; the chosen template's JSON text is then
 * parsed into plain data, and only after that built into objects. A faulty template is therefore
 * refused whole, with a console warning and no half-built level. The result is kept in the static
 * currentLevel.
 */
#include "shell/LevelSpawnManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SaturatingAdd.h"
#include "platform/render/Render.h"
#include "shell/Corv.h"
#include <algorithm>
#include <nlohmann/json.hpp>

namespace Corvanth {

using platform::Engine;
using platform::GameObject;

void LevelSpawnManager::OnStart() {
    SetValues();
    SpawnLevel();
}

void LevelSpawnManager::OnDestroy() {
    if (scr == this) scr.Reset();
    currentLevel.Reset();
}

void LevelSpawnManager::SetValues() {
    const int level = Corv::GetLevel();
    levelNumber = platform::SaturatingAdd(level, 1);
    for (int n = 1; n <= levelCount; ++n)
        lvlList.push_back(n);
    // With five templates, counters 0 to 4 play each of them once; from 5 on the tutorials leave
    // the list and the rest repeat.
    if (level >= int(lvlList.size())) {
        for (int tutorial : tutorialLevels)
            if (auto it = std::find(lvlList.begin(), lvlList.end(), tutorial); it != lvlList.end())
                lvlList.erase(it);
        looped = true;
    }
    // With five templates and tutorials 1 and 2, counter 5 gives (5 - 2) / 3 = 1 and counter 8
    // gives 2. The list is empty when every template is a tutorial, and dividing by its size must
    // then be avoided.
    if (looped && !lvlList.empty())
        loops =
            int(((long long)level - (long long)tutorialLevels.size()) / (long long)lvlList.size());
}

int LevelSpawnManager::ChooseTemplate() const {
    if (lvlList.empty()) return 0;
    // Taking off the tutorials makes the cycle begin at its first entry: with the list 3, 4, 5 and
    // counter 5, the index is 3 % 3 = 0, which picks template 3.
    const long long i =
        (long long)Corv::GetLevel() - (looped ? (long long)tutorialLevels.size() : 0);
    const long long n = (long long)lvlList.size();
    // The % operator keeps the sign of its left side, hence the added n: -1 with five templates
    // gives index 4, template 5.
    return lvlList[size_t(((i % n) + n) % n)]; // a negative counter counts back from the end
}

void LevelSpawnManager::SpawnLevel() {
    if (!spawn) return;
    Engine& e = engine();
    if (openThisLevel) {
        currentLevel = e.Instantiate(openThisLevel);
        return;
    }
    levelName = ChooseTemplate();
    // Templates are numbered from 1, so 0 is free to mean that there is none.
    if (levelName == 0) {
        e.console.Warning("level spawner: no level template left to play (levelCount " +
                          std::to_string(levelCount) + ", every one a tutorial); no level");
        return;
    }
    const std::string name = "Levels/Level " + std::to_string(levelName);
    const auto text = e.resources.LoadText(name);
    if (!text) {
        e.console.Warning("level template \"" + name + "\" not found; no level");
        return;
    }
    std::string error;
    const auto level = LevelTemplate::Parse(*text, &error);
    if (!level) {
        e.console.Warning("level template \"" + name + "\": " + error + "; no level");
        return;
    }
    currentLevel = e.Instantiate(
        [&](Engine& engine) { return level->Build(engine, "Level " + std::to_string(levelName)); });
}

namespace {

std::optional<platform::MeshKind> MeshNamed(const std::string& name) {
    const char* names[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane"};
    // The position in the list is cast to MeshKind, so the names must stay in the order of that
    // enum.
    for (int i = 0; i < 5; ++i)
        if (name == names[i]) return platform::MeshKind(i);
    return std::nullopt;
}

// A missing key counts as success and leaves out at its default. On failure out may be partly
// written, which does not matter because Parse then drops the whole template.
template <int N> bool Numbers(const nlohmann::json& j, const char* key, glm::vec<N, float>& out) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != N) return false;
    for (int i = 0; i < N; ++i) {
        if (!v[size_t(i)].is_number()) return false;
        out[i] = v[size_t(i)].get<float>();
    }
    return true;
}

} // namespace

std::optional<LevelTemplate> LevelTemplate::Parse(const std::string& text, std::string* error) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the check below.
    const auto root = nlohmann::json::parse(text, nullptr, false);
    auto fail = [&](std::string why) -> std::optional<LevelTemplate> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!root.is_object() || !root.contains("pieces") || !root["pieces"].is_array())
        return fail("expected an object with a list \"pieces\"");
    LevelTemplate t;
    for (size_t i = 0; i < root["pieces"].size(); ++i) {
        const auto& p = root["pieces"][i];
        const std::string at = "pieces[" + std::to_string(i) + "]";
        if (!p.is_object()) return fail(at + ": expected an object");
        Piece piece;
        // A missing or non-string name keeps the default, whereas the mesh is required.
        if (p.contains("name") && p["name"].is_string()) piece.name = p["name"];
        const auto mesh = p.contains("mesh") && p["mesh"].is_string()
                              ? MeshNamed(p["mesh"].get<std::string>())
                              : std::nullopt;
        if (!mesh) return fail(at + ".mesh: expected Box, Sphere, Capsule, Cylinder or Plane");
        piece.mesh = int(*mesh);
        if (!Numbers(p, "position", piece.position) || !Numbers(p, "scale", piece.scale))
            return fail(at + ": position and scale are [x, y, z]");
        if (!Numbers(p, "color", piece.color)) return fail(at + ".color: expected [r, g, b, a]");
        t.pieces.push_back(piece);
    }
    return t;
}

GameObject* LevelTemplate::Build(Engine& engine, const std::string& name) const {
    GameObject* level = engine.CreateObject(name);
    for (const Piece& p : pieces) {
        GameObject* piece = engine.CreateObject(p.name, level);
        piece->transform.localPosition = p.position;
        piece->transform.localScale = p.scale;
        auto* mesh = piece->AddComponent<platform::MeshRenderer>();
        mesh->mesh = platform::MeshKind(p.mesh);
        mesh->material = platform::MakeMaterial(name + " " + p.name, p.color);
    }
    return level;
}

} // namespace Corvanth
