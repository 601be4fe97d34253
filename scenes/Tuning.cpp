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

int ReadCount(const json& group, const char* name, int minimum) {
    if (!group.contains(name) || !group[name].is_number_integer() || group[name].get<int>() < minimum)
        throw std::runtime_error(std::string(name) + " must be a whole number >= " +
                                 std::to_string(minimum));
    return group[name].get<int>();
}

glm::vec4 ReadColor(const json& group, const char* name) {
    const std::string text = group.contains(name) && group[name].is_string() ? group[name].get<std::string>() : "";
    if (text.size() != 7 || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw std::runtime_error(std::string(name) + " must be a colour like \"#A0703C\"");
    const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
    return {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f, 1.0f};
}

Tuning::Island ReadIsland(const json& j) {
    Tuning::Island island;
    if (!j.contains("id") || !j["id"].is_string() || j["id"].get<std::string>().empty())
        throw std::runtime_error("every island needs an \"id\"");
    island.id = j["id"].get<std::string>();
    const std::string bone = j.value("bone", "");
    if (bone == "bone1") island.bone = 0;
    else if (bone == "bone2") island.bone = 1;
    else if (bone == "bone3") island.bone = 2;
    else throw std::runtime_error("island " + island.id + ": bone must be bone1, bone2 or bone3");
    const json& o = j.at("origin");
    if (!o.is_array() || o.size() != 3) throw std::runtime_error("origin must be [x, y, z]");
    island.origin = {o[0].get<float>(), o[1].get<float>(), o[2].get<float>()};
    island.layerHeight = ReadNumber(j, "layerHeight");
    island.brickRows = ReadCount(j, "brickRows", 1);
    island.brickColumns = ReadCount(j, "brickColumns", 1);
    island.boneCount = ReadCount(j, "boneCount", 0);
    if (island.boneCount > island.brickRows * island.brickColumns)
        throw std::runtime_error("island " + island.id + ": more bones than bricks in a layer");
    island.brickSize = ReadNumber(j, "brickSize");
    island.bonePool = ReadCount(j, "bonePool", 1);
    island.elevatorNeedStage = ReadCount(j, "elevatorNeedStage", 0);
    island.elevatorCars = ReadCount(j, "elevatorCars", 1);
    island.rideSeconds = ReadNumber(j, "rideSeconds");
    island.groundColor = ReadColor(j, "groundColor");
    island.brickColor = ReadColor(j, "brickColor");
    island.otherLayerColor = ReadColor(j, "otherLayerColor");
    island.boneColor = ReadColor(j, "boneColor");
    return island;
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
        for (const json& island : root.at("islands")) t.islands.push_back(ReadIsland(island));
        return t;
    } catch (const std::exception& e) {
        console.Error(std::string("Tuning data \"Tuning\" is malformed: ") + e.what());
        return tuning;
    }
}

} // namespace scenes
