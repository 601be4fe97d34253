#pragma once
#include "platform/core/Console.h"
#include "platform/core/Curve.h"
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace scenes {

// Reads one section of the tuning data into a parameter struct whose members already hold
// their defaults. A missing or malformed field keeps its default and logs one error naming it
// (`islands[1].boneCount: expected a number, got "ten"`); fields the struct never asks for are
// one warning each, when the reader goes. So one bad value costs only itself.
class TuningReader {
  public:
    TuningReader(const nlohmann::json& section, std::string path, platform::Console& console);
    ~TuningReader();
    TuningReader(const TuningReader&) = delete;
    TuningReader& operator=(const TuningReader&) = delete;

    void Number(const char* name, float& value, float minimum = -1e30f);
    void Count(const char* name, int& value, int minimum = 0);
    void Text(const char* name, std::string& value);
    void Flag(const char* name, bool& value);
    // A list of whole numbers; one bad entry keeps the whole default list.
    void Counts(const char* name, std::vector<int>& value, int minimum = 0);
    void Color(const char* name, glm::vec4& value);
    void Vector(const char* name, glm::vec2& value);
    void Vector(const char* name, glm::vec3& value);
    // [x, y] points joined by straight lines, growing in x.
    void Curve(const char* name, platform::Curve& value);
    // A nested object, read by `read(TuningReader&)`; missing, it keeps its defaults.
    template <class F> void Section(const char* name, F&& read) {
        if (const nlohmann::json* j = Find(name, "an object", &nlohmann::json::is_object)) {
            TuningReader inner(*j, Child(name), console);
            read(inner);
        }
    }
    // A list of objects; `read(TuningReader&, index)` is called for each.
    template <class F> void List(const char* name, F&& read) {
        if (const nlohmann::json* j = Find(name, "a list", &nlohmann::json::is_array))
            for (size_t i = 0; i < j->size(); ++i) {
                const std::string path = Child(name) + "[" + std::to_string(i) + "]";
                if (!(*j)[i].is_object()) {
                    Fault(path, "an object", (*j)[i]);
                    continue;
                }
                TuningReader inner((*j)[i], path, console);
                read(inner, int(i));
            }
    }
    bool Has(const char* name) const { return section.is_object() && section.contains(name); }
    const std::string& path() const { return where; }
    // An error about this section that the typed readers cannot see (a cross-field rule).
    void Error(const std::string& text) const;

  private:
    const nlohmann::json* Find(const char* name, const char* expected,
                               bool (nlohmann::json::*is)() const noexcept);
    std::string Child(const char* name) const;
    void Fault(const std::string& path, const std::string& expected,
               const nlohmann::json& got) const;

    const nlohmann::json& section;
    std::string where;
    platform::Console& console;
    std::set<std::string> asked;
};

} // namespace scenes
