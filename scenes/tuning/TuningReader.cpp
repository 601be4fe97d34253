/*
 * Checks JSON fields one at a time and copies the good ones into the caller's variables. The typed
 * readers go through Find, which notes the name as asked for and tests presence and JSON type; the
 * reader then tests range or shape and assigns last, so a rejected value leaves the variable
 * untouched. The destructor compares the section's keys with the noted names, so it must run after
 * the reads. Section and console are held by reference and have to outlive the reader.
 */
#include "scenes/tuning/TuningReader.h"
#include <vector>

namespace scenes {

using nlohmann::json;

TuningReader::TuningReader(const json& section, std::string path, platform::Console& console)
    : section(section), where(std::move(path)), console(console) {}

TuningReader::~TuningReader() {
    // On an array, items() would give the indices as keys and warn about each, so anything but an
    // object is skipped.
    if (!section.is_object()) return;
    for (const auto& [key, value] : section.items())
        if (!asked.count(key))
            console.Warning("Tuning data: " + Child(key.c_str()) + " is not a known field");
}

// An empty path marks the top of the data and gets no leading dot: "" and "workers" give
// "workers", "islands[1]" and "boneCount" give "islands[1].boneCount".
std::string TuningReader::Child(const char* name) const {
    return where.empty() ? std::string(name) : where + "." + name;
}

void TuningReader::Fault(const std::string& path, const std::string& expected,
                         const json& got) const {
    std::string shown = got.dump();
    // A value of 41 characters or more becomes 37 plus three dots, so at most 40 are shown.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    console.Error("Tuning data: " + path + ": expected " + expected + ", got " + shown);
}

void TuningReader::Error(const std::string& text) const {
    console.Error("Tuning data: " + where + ": " + text);
}

const json* TuningReader::Find(const char* name, const char* expected,
                               bool (json::*is)() const noexcept) {
    // Noted before the checks, so a field of the wrong type gets its error but no "not a known
    // field" warning on top.
    asked.insert(name);
    if (!section.is_object() || !section.contains(name)) {
        console.Error("Tuning data: " + Child(name) + ": missing, expected " + expected);
        return nullptr;
    }
    // The const operator[] must not be given an absent key; the contains test above ensures that.
    const json& j = section[name];
    if (!(j.*is)()) {
        Fault(Child(name), expected, j);
        return nullptr;
    }
    return &j;
}

void TuningReader::Number(const char* name, float& value, float minimum) {
    const json* j = Find(name, "a number", &json::is_number);
    if (!j) return;
    if (j->get<double>() < minimum) {
        Fault(Child(name), "a number >= " + json(minimum).dump(), *j);
        return;
    }
    value = j->get<float>();
}

void TuningReader::Count(const char* name, int& value, int minimum) {
    const std::string expected = "a whole number >= " + std::to_string(minimum);
    const json* j = Find(name, expected.c_str(), &json::is_number_integer);
    if (!j) return;
    const long long v = j->get<long long>();
    // The range is tested in long long, before narrowing: 3000000000 would not fit a 32-bit int. A
    // value written as 3.0 has already failed in Find, since JSON reads it as a float.
    if (v < minimum || v > 1'000'000'000) {
        Fault(Child(name), expected, *j);
        return;
    }
    value = int(v);
}

void TuningReader::Flag(const char* name, bool& value) {
    if (const json* j = Find(name, "true or false", &json::is_boolean)) value = j->get<bool>();
}

void TuningReader::Counts(const char* name, std::vector<int>& value, int minimum) {
    const std::string expected = "a list of whole numbers >= " + std::to_string(minimum);
    const json* j = Find(name, expected.c_str(), &json::is_array);
    if (!j) return;
    // Entries gather in a local list, so [3, "x"] leaves the caller's list whole. An empty list
    // passes and replaces the default.
    std::vector<int> read;
    for (const json& v : *j) {
        if (!v.is_number_integer() || v.get<long long>() < minimum ||
            v.get<long long>() > 1'000'000'000) {
            Fault(Child(name), expected, *j);
            return;
        }
        read.push_back(int(v.get<long long>()));
    }
    value = std::move(read);
}

void TuningReader::Text(const char* name, std::string& value) {
    if (const json* j = Find(name, "a text", &json::is_string)) value = j->get<std::string>();
}

void TuningReader::Color(const char* name, glm::vec4& value) {
    const char* expected = "a colour like \"#A0703C\" or, with opacity, \"#A0703C80\"";
    const json* j = Find(name, expected, &json::is_string);
    if (!j) return;
    const std::string text = j->get<std::string>();
    // Seven characters are # and three hex pairs, nine add the opacity pair. After this test stoul
    // below meets only hex digits and cannot throw.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        Fault(Child(name), expected, *j);
        return;
    }
    // For "#A0703C80", channel(1) reads "A0", 160 / 255 or about 0.63, and channel(7) reads "80",
    // about 0.5.
    auto channel = [&](size_t at) {
        return float(std::stoul(text.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    value = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

namespace {
// On failure `out` may be partly written, as with [1, "a"], so callers pass a scratch array and
// copy it only on success.
template <int N> bool ReadFloats(const json& j, float (&out)[N]) {
    if (!j.is_array() || j.size() != N) return false;
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
} // namespace

void TuningReader::Vector(const char* name, glm::vec2& value) {
    const json* j = Find(name, "[x, y]", &json::is_array);
    float v[2];
    if (!j) return;
    if (!ReadFloats(*j, v)) return Fault(Child(name), "[x, y]", *j);
    value = {v[0], v[1]};
}

void TuningReader::Vector(const char* name, glm::vec3& value) {
    const json* j = Find(name, "[x, y, z]", &json::is_array);
    float v[3];
    if (!j) return;
    if (!ReadFloats(*j, v)) return Fault(Child(name), "[x, y, z]", *j);
    value = {v[0], v[1], v[2]};
}

void TuningReader::Curve(const char* name, platform::Curve& value) {
    const char* expected = "a list of [x, y] points growing in x";
    const json* j = Find(name, expected, &json::is_array);
    if (!j) return;
    std::vector<std::pair<float, float>> points;
    for (const json& p : *j) {
        float xy[2];
        // x must grow strictly: after [5, 15] a point [5, 25] is refused, because 5 <= 5.
        if (!ReadFloats(p, xy) || (!points.empty() && xy[0] <= points.back().first))
            return Fault(Child(name), expected, *j);
        points.emplace_back(xy[0], xy[1]);
    }
    // An empty list never enters the loop, so it needs its own refusal; a single point is enough.
    if (points.empty()) return Fault(Child(name), expected, *j);
    value = platform::Curve::Linear(points);
}

} // namespace scenes
