#pragma once
#include "shell/SaveData.h"
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// SaveData as JSON, for inspecting and hand-editing saves: members in file order, an absent map
// as null, maps as objects in insertion order, pay types by name. totalPlaytime is written as
// the shortest decimal that reads back to the same 32-bit float.
namespace Corvanth::save {

struct JsonResult {
    std::optional<nlohmann::ordered_json> json;
    std::string error;
    explicit operator bool() const { return json.has_value(); }
};

struct RecordResult {
    std::optional<SaveData> record;
    std::string error;
    explicit operator bool() const { return record.has_value(); }
};

// Fails only when totalPlaytime is not finite, which JSON cannot express.
JsonResult ToJson(const SaveData& data);
// The JSON text as the tool prints it: two-space indent, a final newline.
std::string DumpJson(const nlohmann::ordered_json& json);

// Every member must be present exactly once with the right type; unknown members, repeated
// keys, and numbers outside the member's range are refused.
RecordResult FromJson(const nlohmann::ordered_json& json);
RecordResult FromJsonText(std::string_view text);

} // namespace Corvanth::save
