/*
 * Folds bytes into one running 64-bit value, so the order of feeding matters as much as the bytes.
 * A state hash takes the dump's serialized text first, then each root's tree, parent before
 * children, through the same accumulator. Reordering siblings or fields therefore changes the
 * result.
 */
#include "platform/core/StateHash.h"
#include "platform/core/Engine.h"
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// FNV-1a, 64 bits: simple, and the same on every platform.
struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ull;
        }
    }
    void Floats(const float* f, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &f[i], sizeof bits);
            Bytes(&bits, sizeof bits);
        }
    }
};

void HashTree(Fnv& fnv, const GameObject& o) {
    // The extra byte is the string's terminating zero, which marks where the name ends.
    fnv.Bytes(o.name.data(), o.name.size() + 1);
    const char active = o.activeSelf();
    fnv.Bytes(&active, 1);
    const Transform& t = o.transform;
    fnv.Floats(&t.localPosition->x, 3);
    // Picked out by name, so the hash does not depend on how glm orders a quaternion in memory.
    const float q[] = {t.localRotation->w, t.localRotation->x, t.localRotation->y,
                       t.localRotation->z};
    fnv.Floats(q, 4);
    fnv.Floats(&t.localScale->x, 3);
    for (const GameObject* child : o.children())
        HashTree(fnv, *child);
}

} // namespace

uint64_t HashState(const Engine& engine, const nlohmann::ordered_json& dump) {
    Fnv fnv;
    nlohmann::ordered_json state = dump;
    // Works on the copy, so the caller's dump keeps its log; erasing by key throws on a
    // non-object.
    if (state.is_object()) state.erase("console");
    const std::string text = state.dump();
    fnv.Bytes(text.data(), text.size());
    for (const GameObject* root : engine.RootObjects())
        HashTree(fnv, *root);
    return fnv.h;
}

uint64_t HashJson(const nlohmann::ordered_json& value) {
    Fnv fnv;
    const std::string text = value.dump();
    fnv.Bytes(text.data(), text.size());
    return fnv.h;
}

std::string HashText(uint64_t hash) {
    // Sixteen digits plus the terminator; 255 gives 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace platform
