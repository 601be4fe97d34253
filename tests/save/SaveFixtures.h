/*
 * Gives the save tests their inputs and expected values: sample bytes, the records those samples
 * stand for, one record made of edge cases, and a scratch directory. LoadSampleContent builds its
 * record directly from a JSON file, without the save code's own JSON reader, so that it can serve
 * as an independent expectation. Sorted puts a record's maps in key order, as the content files
 * have them, so that the two can be compared.
 */
#pragma once
// Shared by the save tests: the runtime-written samples and their content files.
#include "shell/SaveData.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace Corvanth::savetest {

inline std::filesystem::path SampleDir() {
    return std::filesystem::path(BONEPIT_FIXTURES_DIR) / "save";
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // EXPECT does not stop the caller: a missing file fails the test, and the function still
    // returns an empty vector.
    EXPECT_TRUE(in) << "cannot open " << file;
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    // The stream does not create directories, so the parent of the file has to exist.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Sample(const std::string& name) {
    return ReadBytes(SampleDir() / name);
}

template <class V>
void ReadMap(const nlohmann::ordered_json& m, std::optional<OrderedMap<std::string, V>>& out) {
    // Null leaves the map absent. An empty object still reaches emplace and gives a map that is
    // present and empty, which is a different record.
    if (m.is_null()) return;
    out.emplace();
    for (const auto& [k, v] : m.items())
        (*out)[k] = v.template get<V>();
}

// A sample's NAME.json: the content, with the float's exact bits beside its decimal form.
inline SaveData LoadSampleContent(const std::string& name) {
    std::ifstream in(SampleDir() / (name + ".json"));
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(in);
    SaveData d;
    if (!j["payHave"].is_null()) {
        d.payHave.emplace();
        for (const auto& [k, inner] : j["payHave"].items()) {
            // The entry is made before the null check, so a null inner map keeps its key and its
            // place in the order.
            std::optional<SaveData::PayMap>& m = (*d.payHave)[k];
            if (inner.is_null()) continue;
            m.emplace();
            for (const auto& [type, v] : inner.items())
                (*m)[*PayTypeFromName(type)] = v.get<int32_t>();
        }
    }
    d.privacyPolicyAccepted = j["privacyPolicyAccepted"];
    d.levelStarts = j["levelStarts"];
    // The bits are hexadecimal text, such as 421790A0 for 37.891235. Copying them into the float
    // avoids any rounding from decimal text.
    const uint32_t bits = std::stoul(j["totalPlaytimeBits"].get<std::string>(), nullptr, 16);
    std::memcpy(&d.totalPlaytime, &bits, 4);
    d.level = j["level"];
    d.currency = j["currency"];
    d.totalDig = j["totalDig"];
    d.bones1 = j["bones1"];
    d.bones2 = j["bones2"];
    d.bones3 = j["bones3"];
    ReadMap(j["stage"], d.stage);
    ReadMap(j["dinoStand"], d.dinoStand);
    ReadMap(j["employersLevel"], d.employersLevel);
    ReadMap(j["employerBuild"], d.employerBuild);
    return d;
}

// The content files list keys sorted; the stream keeps insertion order.
template <class K, class V, std::size_t N>
OrderedMap<K, V, N> SortedMap(const OrderedMap<K, V, N>& m) {
    std::vector<std::pair<K, V>> items(m.begin(), m.end());
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The map iterates in insertion order, so filling a new one from the sorted pairs is what
    // sorts it.
    OrderedMap<K, V, N> out;
    for (auto& [k, v] : items)
        out[k] = v;
    return out;
}

// Takes the record by value, so the caller's own keeps its order. Absent maps stay absent.
inline SaveData Sorted(SaveData d) {
    if (d.payHave) {
        for (auto& [k, inner] : *d.payHave)
            if (inner) inner = SortedMap(*inner);
        d.payHave = SortedMap(*d.payHave);
    }
    // These three share one type and fit in one loop; employerBuild holds booleans and needs its
    // own line.
    for (auto* m : {&d.stage, &d.dinoStand, &d.employersLevel})
        if (*m) *m = SortedMap(**m);
    if (d.employerBuild) d.employerBuild = SortedMap(*d.employerBuild);
    return d;
}

// Absent and empty maps, extreme numbers, keys that are empty, non-ASCII, or shared between
// maps, and a float that needs all its digits.
inline SaveData EdgeRecord() {
    SaveData d;
    // The four entries cover a map with one kind, with two kinds, an empty map and a null one.
    d.payHave.emplace();
    (*d.payHave)[""].emplace()[PayType::Bones3] = std::numeric_limits<int32_t>::min();
    (*d.payHave)["Grabowski Köpfe 骨"].emplace()[PayType::Money] = -1;
    (*(*d.payHave)["Grabowski Köpfe 骨"])[PayType::Bones2] = std::numeric_limits<int32_t>::max();
    (*d.payHave)["no kinds"].emplace();
    (*d.payHave)["no map"]; // null in the file
    d.privacyPolicyAccepted = true;
    d.levelStarts = std::numeric_limits<int32_t>::max();
    // The same value as bits 0x15AE43FD in the JSON float test, where reading through a double
    // gives a neighbouring float.
    d.totalPlaytime = 7.038531e-26f;
    d.level = -1;
    d.currency = std::numeric_limits<int32_t>::min();
    d.totalDig = 0;
    d.bones1 = 1;
    d.bones2 = -2147483647;
    d.bones3 = 42;
    d.stage.emplace(); // empty, not absent
    // The 300-byte key is past the 127 that one byte of a 7-bit length prefix can hold; 300 is
    // written as AC 02.
    d.dinoStand.emplace();
    (*d.dinoStand)[""] = 5;
    (*d.dinoStand)["Grabowski Köpfe 骨"] = 6;
    (*d.dinoStand)[std::string(300, 'x')] = 7; // a length that needs two prefix bytes
    d.employersLevel = std::nullopt;
    d.employerBuild.emplace();
    (*d.employerBuild)["Digger \"1\"\n"] = true;
    (*d.employerBuild)[""] = false;
    return d;
}

// A fresh directory under the system temp dir, removed afterwards.
class TempDir {
  public:
    TempDir() {
        // Random names keep test processes that run at the same time out of each other's
        // directories.
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("bonepit-save-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor,
        // which would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

} // namespace Corvanth::savetest
