#include "scenes/Tuning.h"
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace scenes {

using nlohmann::json;

namespace {
platform::Curve ReadCurve(const json& points, const char* name) {
    if (!points.is_array() || points.empty())
        throw std::runtime_error(std::string(name) + " must be a list of [x, y] points");
    std::vector<std::pair<float, float>> pairs;
    for (const json& p : points) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            throw std::runtime_error(std::string(name) + " must be a list of [x, y] points");
        if (!pairs.empty() && p[0].get<float>() <= pairs.back().first)
            throw std::runtime_error(std::string(name) + " points must grow in x");
        pairs.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return platform::Curve::Linear(pairs);
}

float ReadNumber(const json& group, const char* name) {
    if (!group.contains(name) || !group[name].is_number())
        throw std::runtime_error(std::string(name) + " must be a number");
    return group[name].get<float>();
}
} // namespace

Tuning Tuning::Load(const platform::Resources& resources, platform::Console& console) {
    Tuning tuning;
    const auto text = resources.LoadText("Tuning");
    if (!text) {
        console.Error("Tuning data \"Tuning\" is missing from the assets folder");
        return tuning;
    }
    try {
        const json root = json::parse(*text);
        const json& player = root.at("player");
        Tuning t;
        t.player.walkSpeed = ReadNumber(player, "walkSpeed");
        t.player.need = ReadCurve(player.at("need"), "player.need");
        t.player.capacity = ReadCurve(player.at("capacity"), "player.capacity");
        t.player.capsuleRadius = ReadNumber(player, "capsuleRadius");
        t.player.capsuleHeight = ReadNumber(player, "capsuleHeight");
        t.player.stepOffset = ReadNumber(player, "stepOffset");
        t.player.slopeLimit = ReadNumber(player, "slopeLimit");
        return t;
    } catch (const std::exception& e) {
        console.Error(std::string("Tuning data \"Tuning\" is malformed: ") + e.what());
        return tuning;
    }
}

} // namespace scenes
