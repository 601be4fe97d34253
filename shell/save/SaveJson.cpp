/*
 * Turns a save record into an ordered JSON tree and back again. Writing walks the record member by
 * member. Reading goes in stages: the text is parsed while repeated keys are watched for, the
 * member names are checked as a set, and then each value passes through a small converter for its
 * type. A converter that refuses a value throws an exception private to this code, which FromJson
 * turns into an error message, so the caller gets either a whole record or one reason.
 */
#include "shell/save/SaveJson.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

namespace Corvanth::save {

namespace {

using Json = nlohmann::ordered_json;

// The double whose shortest decimal form is the float's shortest form, so the text shows
// "37.891235" rather than the float's exact binary expansion and still reads back exactly.
double ShortestAsDouble(float f) {
    char buf[64];
    // to_chars writes no terminator, so one is stored for strtod. The shortest form of a float is
    // far below 64 characters, which leaves room for it.
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

template <class Map, class KeyName, class Value>
Json MapJson(const std::optional<Map>& map, KeyName keyName, Value value) {
    // An absent map becomes null while an empty one becomes {}, and StringMap and PayMap keep the
    // two apart when reading back.
    if (!map) return nullptr;
    Json obj = Json::object();
    for (const auto& [k, v] : *map)
        obj[keyName(k)] = value(v);
    return obj;
}

// Carries a finished message from a converter up to FromJson. It does not derive from
// std::exception, so a handler for that type would not catch it.
struct Invalid {
    std::string message;
};

[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
    throw Invalid{where + ": " + what};
}

std::string TypeName(const Json& j) {
    return j.type_name();
}

int32_t Int(const Json& j, const std::string& where) {
    if (!j.is_number_integer()) Refuse(where, "expected an integer, got " + TypeName(j));
    // The parser stores non-negative integers as unsigned. They are compared as uint64_t because
    // 18446744073709551615 read as int64_t would turn into -1 and pass the range check below.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Refuse(where, j.dump() + " is outside the 32-bit integer range");
        return static_cast<int32_t>(j.get<uint64_t>());
    }
    const int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        Refuse(where, j.dump() + " is outside the 32-bit integer range");
    return static_cast<int32_t>(v);
}

bool Bool(const Json& j, const std::string& where) {
    if (!j.is_boolean()) Refuse(where, "expected true or false, got " + TypeName(j));
    return j.get<bool>();
}

float Float(const Json& j, const std::string& where) {
    if (!j.is_number()) Refuse(where, "expected a number, got " + TypeName(j));
    const double v = j.get<double>();
    // Halfway between the largest float and the next power of two rounds to infinity.
    constexpr double kOverflow = 0x1.ffffffp127;
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(std::fabs(v) < kOverflow)) Refuse(where, j.dump() + " is outside the 32-bit float range");
    // Not a plain cast: decimal to double to float can round twice the wrong way (it does for
    // 7.038531e-26). Rounding the double's shortest decimal straight to float does not.
    char buf[64];
    const auto text = std::to_chars(buf, buf + sizeof buf, v);
    // Starts at 0 because from_chars leaves its target alone when a value is too small for a
    // float: 1e-60 gives 0 here, not an error.
    float f = 0;
    std::from_chars(buf, text.ptr, f);
    return f;
}

template <class V, class K = std::string, class Convert>
std::optional<OrderedMap<K, V>> StringMap(const Json& j, const std::string& where,
                                          Convert convert) {
    // Null and an empty object give different results: no map, or a map without entries. The path
    // handed to convert grows with each level, so a bad count deep inside payHave is reported as
    // "payHave.<key>.Money".
    if (j.is_null()) return std::nullopt;
    if (!j.is_object()) Refuse(where, "expected an object or null, got " + TypeName(j));
    OrderedMap<K, V> map;
    for (const auto& [key, value] : j.items())
        map[key] = convert(value, where + "." + key);
    return map;
}

// Has the (value, path) signature StringMap expects of a converter, so Record can pass it for the
// inner maps of payHave. A null inner map stays absent instead of becoming empty.
std::optional<SaveData::PayMap> PayMap(const Json& j, const std::string& where) {
    if (j.is_null()) return std::nullopt;
    if (!j.is_object()) Refuse(where, "expected an object or null, got " + TypeName(j));
    SaveData::PayMap map;
    for (const auto& [key, value] : j.items()) {
        const std::optional<PayType> type = PayTypeFromName(key);
        if (!type)
            Refuse(where, "\"" + key + "\" is not a pay type (Money, Bones, Bones2, Bones3)");
        map[*type] = Int(value, where + "." + key);
    }
    return map;
}

// Checked in both directions by Record: a key outside the list is refused, and so is a record
// lacking one of these. A new member needs an entry here, a read in Record and a write in ToJson,
// or saves stop converting back.
constexpr const char* kMembers[] = {"payHave",        "privacyPolicyAccepted",
                                    "levelStarts",    "totalPlaytime",
                                    "level",          "currency",
                                    "totalDig",       "bones1",
                                    "bones2",         "bones3",
                                    "stage",          "dinoStand",
                                    "employersLevel", "employerBuild"};

SaveData Record(const Json& j) {
    if (!j.is_object()) Refuse("record", "expected an object, got " + TypeName(j));
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* m : kMembers)
            known = known || key == m;
        if (!known) Refuse(key, "unknown member");
    }
    // Must come before the at() calls below: on a missing key they would throw the library's own
    // exception, which FromJson does not catch.
    for (const char* m : kMembers)
        if (!j.contains(m)) Refuse(m, "missing");
    SaveData d;
    d.payHave =
        StringMap<std::optional<SaveData::PayMap>, SaveKey>(j.at("payHave"), "payHave", PayMap);
    d.privacyPolicyAccepted = Bool(j.at("privacyPolicyAccepted"), "privacyPolicyAccepted");
    d.levelStarts = Int(j.at("levelStarts"), "levelStarts");
    d.totalPlaytime = Float(j.at("totalPlaytime"), "totalPlaytime");
    d.level = Int(j.at("level"), "level");
    d.currency = Int(j.at("currency"), "currency");
    d.totalDig = Int(j.at("totalDig"), "totalDig");
    d.bones1 = Int(j.at("bones1"), "bones1");
    d.bones2 = Int(j.at("bones2"), "bones2");
    d.bones3 = Int(j.at("bones3"), "bones3");
    d.stage = StringMap<int32_t>(j.at("stage"), "stage", Int);
    d.dinoStand = StringMap<int32_t>(j.at("dinoStand"), "dinoStand", Int);
    d.employersLevel = StringMap<int32_t>(j.at("employersLevel"), "employersLevel", Int);
    d.employerBuild = StringMap<bool>(j.at("employerBuild"), "employerBuild", Bool);
    return d;
}

} // namespace

JsonResult ToJson(const SaveData& d) {
    // The library would print such a number as null, and Float would then refuse it when the text
    // is read back.
    if (!std::isfinite(d.totalPlaytime))
        return {std::nullopt, "totalPlaytime is not a finite number"};
    auto name = [](std::string_view s) { return std::string(s); };
    auto same = [](auto v) { return v; };
    Json j = Json::object();
    j["payHave"] = MapJson(d.payHave, name, [&](const std::optional<SaveData::PayMap>& inner) {
        if (!inner) return Json(nullptr);
        Json obj = Json::object();
        for (const auto& [type, value] : *inner)
            obj[std::string(PayTypeName(type))] = value;
        return obj;
    });
    j["privacyPolicyAccepted"] = d.privacyPolicyAccepted;
    j["levelStarts"] = d.levelStarts;
    j["totalPlaytime"] = ShortestAsDouble(d.totalPlaytime);
    j["level"] = d.level;
    j["currency"] = d.currency;
    j["totalDig"] = d.totalDig;
    j["bones1"] = d.bones1;
    j["bones2"] = d.bones2;
    j["bones3"] = d.bones3;
    j["stage"] = MapJson(d.stage, name, same);
    j["dinoStand"] = MapJson(d.dinoStand, name, same);
    j["employersLevel"] = MapJson(d.employersLevel, name, same);
    j["employerBuild"] = MapJson(d.employerBuild, name, same);
    return {std::move(j), {}};
}

std::string DumpJson(const nlohmann::ordered_json& json) {
    return json.dump(2) + "\n";
}

// A finished tree holds one value per key, so repeats cannot be seen at this point; FromJsonText
// looks for them while parsing.
RecordResult FromJson(const nlohmann::ordered_json& json) {
    try {
        return {Record(json), {}};
    } catch (const Invalid& e) {
        return {std::nullopt, e.message};
    }
}

RecordResult FromJsonText(std::string_view text) {
    // The parser keeps one of two equal keys silently; a hand edit that repeats a key is
    // refused instead of losing one of the values.
    std::vector<std::set<std::string>> open;
    // Holds the first repeated key found; later ones do not replace it.
    std::string repeated;
    auto callback = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            open.emplace_back();
            break;
        case Json::parse_event_t::object_end:
            open.pop_back();
            break;
        case Json::parse_event_t::key:
            // Looks only in the innermost open object, so "Money" may appear once under each key
            // of payHave but not twice under the same one.
            if (!open.back().insert(parsed.get<std::string>()).second && repeated.empty())
                repeated = parsed.get<std::string>();
            break;
        default:
            break;
        }
        // True keeps the parsed value: the callback only watches and drops nothing from the tree.
        return true;
    };
    Json json;
    try {
        json = Json::parse(text.begin(), text.end(), callback);
    } catch (const Json::exception& e) {
        return {std::nullopt, std::string("not valid JSON: ") + e.what()};
    }
    if (!repeated.empty()) return {std::nullopt, "key \"" + repeated + "\" appears twice"};
    return FromJson(json);
}

} // namespace Corvanth::save
