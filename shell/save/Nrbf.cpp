#include "shell/save/Nrbf.h"
#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

namespace Corvanth::save {

namespace {

// Record types of the stream; only these occur in a save file.
enum Record : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
};

enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
};

enum PrimitiveType : uint8_t { kBoolean = 1, kInt32 = 8, kSingle = 11 };

constexpr std::string_view kSaveDataClass = "Corvanth.SaveData";
constexpr std::string_view kPayTypeClass = "Corvanth.PayType";
constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The member layout of SaveData, in file order.
struct SaveMember {
    std::string_view name;
    uint8_t prim; // 0 for a map
};
constexpr SaveMember kSaveMembers[] = {
    {"payHave", 0},
    {"privacyPolicyAccepted", kBoolean},
    {"levelStarts", kInt32},
    {"totalPlaytime", kSingle},
    {"level", kInt32},
    {"currency", kInt32},
    {"totalDig", kInt32},
    {"bones1", kInt32},
    {"bones2", kInt32},
    {"bones3", kInt32},
    {"stage", 0},
    {"dinoStand", 0},
    {"employersLevel", 0},
    {"employerBuild", 0},
};
constexpr std::size_t kSaveMemberCount = std::size(kSaveMembers);

// The four dictionary types of the record.
enum MapKind : uint8_t { kStrMap = 0, kStrInt = 1, kStrBool = 2, kPayInt = 3, kMapKinds = 4 };

// ---------------------------------------------------------------------------------------------
// Writing

void PutLengthPrefixed(std::string& out, std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
    out.append(s);
}

void PutI32(std::string& out, int32_t v) {
    char b[4];
    std::memcpy(b, &v, 4); // the stream is little-endian, as is every target we ship on
    out.append(b, 4);
}

// The constant byte runs of a stream written for one library: class records with their
// long generic names, precomputed once.
struct Templates {
    std::string library;      // the library record
    std::string saveDataHead; // SaveData's class record after its id
    std::string dictName[kMapKinds];
    std::string dictHead[kMapKinds][2]; // after the id: name, members, types; [0] never filled
    std::string comparerHead[2];        // after the id; [0] string keys, [1] PayType keys
    std::string arrayHead[kMapKinds];   // after the id and before the length
    std::string arrayTail[kMapKinds];   // element type after the length
    std::string pairHead[kMapKinds];    // first pair record after its id
    std::string payTypeHead;            // first PayType record after its id

    explicit Templates(std::string_view lib) {
        const std::string ms = std::string(kMscorlib);
        const std::string str = "[System.String, " + ms + "]";
        const std::string i32 = "[System.Int32, " + ms + "]";
        const std::string boolean = "[System.Boolean, " + ms + "]";
        const std::string pay = "[Corvanth.PayType, " + std::string(lib) + "]";
        const std::string generic = "System.Collections.Generic.";
        const std::string payDict = generic + "Dictionary`2[" + pay + "," + i32 + "]";
        const std::string args[kMapKinds] = {
            "[" + str + ",[" + payDict + ", " + ms + "]]",
            "[" + str + "," + i32 + "]",
            "[" + str + "," + boolean + "]",
            "[" + pay + "," + i32 + "]",
        };
        const std::string comparer[2] = {generic + "GenericEqualityComparer`1[" + str + "]",
                                         generic + "EnumEqualityComparer`1[" + pay + "]"};

        library.push_back(static_cast<char>(kLibrary));
        PutI32(library, 2);
        PutLengthPrefixed(library, lib);

        for (int c = 0; c < 2; ++c) {
            PutLengthPrefixed(comparerHead[c], comparer[c]);
            PutI32(comparerHead[c], 0);
        }
        for (int k = 0; k < kMapKinds; ++k)
            dictName[k] = generic + "Dictionary`2" + args[k];
        for (int k = 0; k < kMapKinds; ++k) {
            const std::string pair = generic + "KeyValuePair`2" + args[k];
            for (int filled = 0; filled < 2; ++filled) {
                std::string& h = dictHead[k][filled];
                PutLengthPrefixed(h, dictName[k]);
                PutI32(h, filled ? 4 : 3);
                PutLengthPrefixed(h, "Version");
                PutLengthPrefixed(h, "Comparer");
                PutLengthPrefixed(h, "HashSize");
                if (filled) PutLengthPrefixed(h, "KeyValuePairs");
                h += {kPrimitive, kSystemClass, kPrimitive};
                if (filled) h.push_back(kSystemClass);
                h.push_back(kInt32);
                PutLengthPrefixed(h, comparer[k == kPayInt]);
                h.push_back(kInt32);
                if (filled) PutLengthPrefixed(h, pair + "[]");
            }
            arrayHead[k] = {0 /* single-dimensional */};
            PutI32(arrayHead[k], 1); // rank
            arrayTail[k].push_back(kSystemClass);
            PutLengthPrefixed(arrayTail[k], pair);

            std::string& p = pairHead[k];
            PutLengthPrefixed(p, pair);
            PutI32(p, 2);
            PutLengthPrefixed(p, "key");
            PutLengthPrefixed(p, "value");
            p.push_back(k == kPayInt ? kClass : kString);
            p.push_back(k == kStrMap ? kSystemClass : kPrimitive);
            if (k == kPayInt) {
                PutLengthPrefixed(p, kPayTypeClass);
                PutI32(p, 2);
            }
            if (k == kStrMap)
                PutLengthPrefixed(p, dictName[kPayInt]);
            else
                p.push_back(k == kStrBool ? kBoolean : kInt32);
        }

        PutLengthPrefixed(payTypeHead, kPayTypeClass);
        PutI32(payTypeHead, 1);
        PutLengthPrefixed(payTypeHead, "value__");
        payTypeHead += {kPrimitive, kInt32};
        PutI32(payTypeHead, 2);

        std::string& s = saveDataHead;
        PutLengthPrefixed(s, kSaveDataClass);
        PutI32(s, static_cast<int32_t>(kSaveMemberCount));
        for (const SaveMember& m : kSaveMembers)
            PutLengthPrefixed(s, m.name);
        for (const SaveMember& m : kSaveMembers)
            s.push_back(m.prim ? kPrimitive : kSystemClass);
        const MapKind kinds[] = {kStrMap, kStrInt, kStrInt, kStrInt, kStrBool};
        int map = 0;
        for (const SaveMember& m : kSaveMembers) {
            if (m.prim)
                s.push_back(static_cast<char>(m.prim));
            else
                PutLengthPrefixed(s, dictName[kinds[map++]]);
        }
        PutI32(s, 2);
    }
};

const Templates& GameTemplates() {
    static const Templates templates(kGameLibrary);
    return templates;
}

// The bucket count the runtime's dictionary has after count Adds from empty: it starts at 3
// and grows to the next table prime at least twice the size whenever it is full.
int32_t HashSizeFor(std::size_t count) {
    static constexpr int32_t kPrimes[] = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,
        71,      89,      107,     131,     163,     197,     239,     293,     353,
        431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
        2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
        62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
        324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
        1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    int64_t size = 3;
    while (static_cast<int64_t>(count) > size) {
        const int64_t want = size * 2;
        int64_t next = 0;
        for (int32_t p : kPrimes)
            if (p >= want) {
                next = p;
                break;
            }
        if (next == 0) return std::numeric_limits<int32_t>::max(); // beyond any legal record
        size = next;
    }
    return static_cast<int32_t>(size);
}

// Key texts seen so far and the id of the string object that holds each.
class StringIds {
  public:
    explicit StringIds(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < expected * 2)
            cap *= 2;
        slots.assign(cap, Slot{});
    }
    // The slot's id is 0 when the text is new.
    int32_t& operator[](std::string_view text) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = std::hash<std::string_view>{}(text)&mask;; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.id == 0) {
                s.text = text;
                return s.id;
            }
            if (s.text == text) return s.id;
        }
    }

  private:
    struct Slot {
        std::string_view text;
        int32_t id = 0;
    };
    std::vector<Slot> slots;
};

// Writes the object graph in the runtime's order: the root, then the referenced objects
// breadth-first in order of first reference, numbering them as the runtime does.
class Writer {
  public:
    Writer(std::vector<uint8_t>& out, const Templates& t, std::size_t stringKeys)
        : out(out), t(t), strings(stringKeys) {}

    void Write(const SaveData& d) {
        Put(kHeader);
        I32(1);
        I32(-1);
        I32(1);
        I32(0);
        counter = 3; // the root is 1, the library 2
        Put(t.library);
        Put(kClassWithMembersAndTypes);
        I32(1);
        Put(t.saveDataHead);
        MapRef(d.payHave ? &*d.payHave : nullptr, kStrMap);
        Put(d.privacyPolicyAccepted ? 1 : 0);
        I32(d.levelStarts);
        I32(std::bit_cast<int32_t>(d.totalPlaytime));
        for (int32_t v : {d.level, d.currency, d.totalDig, d.bones1, d.bones2, d.bones3})
            I32(v);
        MapRef(d.stage ? &*d.stage : nullptr, kStrInt);
        MapRef(d.dinoStand ? &*d.dinoStand : nullptr, kStrInt);
        MapRef(d.employersLevel ? &*d.employersLevel : nullptr, kStrInt);
        MapRef(d.employerBuild ? &*d.employerBuild : nullptr, kStrBool);

        for (std::size_t i = 0; i < queue.size(); ++i) {
            const Pending p = queue[i];
            switch (p.what) {
            case Pending::kDict:
                WriteDict(p);
                break;
            case Pending::kComparer:
                Put(kSystemClassWithMembersAndTypes);
                I32(p.id);
                Put(t.comparerHead[p.kind == kPayInt]);
                break;
            case Pending::kArray:
                WriteArray(p);
                break;
            }
        }
        Put(kMessageEnd);
    }

  private:
    struct Pending {
        enum What : uint8_t { kDict, kComparer, kArray } what;
        MapKind kind;
        int32_t id;
        const void* map;
        std::size_t size;
    };

    // A reference to an object that already has an id: the counter moves on unless it is the
    // object referenced last.
    int32_t RefExisting(int32_t id) {
        if (id != prevId) ++counter;
        prevId = id;
        return id;
    }
    int32_t RefNew() { return prevId = counter++; }
    int32_t ValueTypeId() { return -counter++; }

    template <class Map> void MapRef(const Map* map, MapKind kind) {
        if (!map) return Put(kObjectNull);
        Put(kMemberReference);
        const int32_t id = RefNew();
        I32(id);
        queue.push_back({Pending::kDict, kind, id, map, map->size()});
    }

    // Class records of one name reuse the metadata of the first full record of that name when
    // their member list matches it; otherwise they are written in full again (and the first
    // record stays the one later records match against).
    bool ReuseMetadata(int32_t& slot, int32_t& slotShape, int shape, int32_t id) {
        if (slot != 0 && slotShape == shape) {
            Put(kClassWithId);
            I32(id);
            I32(slot);
            return true;
        }
        if (slot == 0) {
            slot = id;
            slotShape = shape;
        }
        return false;
    }

    void WriteDict(const Pending& p) {
        const int filled = p.size > 0;
        if (!ReuseMetadata(dictMeta[p.kind], dictShape[p.kind], filled, p.id)) {
            Put(kSystemClassWithMembersAndTypes);
            I32(p.id);
            Put(t.dictHead[p.kind][filled]);
        }
        I32(static_cast<int32_t>(p.size)); // Version: one modification per Add
        Put(kMemberReference);
        int32_t& comparer = comparerId[p.kind == kPayInt];
        if (comparer != 0) {
            I32(RefExisting(comparer));
        } else {
            comparer = RefNew();
            I32(comparer);
            queue.push_back({Pending::kComparer, p.kind, comparer, nullptr, 0});
        }
        I32(filled ? HashSizeFor(p.size) : 0);
        if (!filled) return;
        Put(kMemberReference);
        const int32_t array = RefNew();
        I32(array);
        queue.push_back({Pending::kArray, p.kind, array, p.map, p.size});
    }

    void WriteArray(const Pending& p) {
        Put(kBinaryArray);
        I32(p.id);
        Put(t.arrayHead[p.kind]);
        I32(static_cast<int32_t>(p.size));
        Put(t.arrayTail[p.kind]);
        switch (p.kind) {
        case kStrMap:
            for (const auto& [key, inner] :
                 *static_cast<const OrderedMap<std::string, std::optional<SaveData::PayMap>>*>(
                     p.map)) {
                PairHead(kStrMap);
                Key(key);
                if (!inner) {
                    Put(kObjectNull);
                    continue;
                }
                Put(kMemberReference);
                const int32_t id = RefNew();
                I32(id);
                queue.push_back({Pending::kDict, kPayInt, id, &*inner, inner->size()});
            }
            break;
        case kStrInt:
            for (const auto& [key, value] : *static_cast<const SaveData::IntMap*>(p.map)) {
                PairHead(kStrInt);
                Key(key);
                I32(value);
            }
            break;
        case kStrBool:
            for (const auto& [key, value] : *static_cast<const SaveData::BoolMap*>(p.map)) {
                PairHead(kStrBool);
                Key(key);
                Put(value ? 1 : 0);
            }
            break;
        case kPayInt:
            for (const auto& [key, value] : *static_cast<const SaveData::PayMap*>(p.map)) {
                PairHead(kPayInt);
                const int32_t id = ValueTypeId();
                if (!ReuseMetadata(payTypeMeta, payTypeShape, 0, id)) {
                    Put(kClassWithMembersAndTypes);
                    I32(id);
                    Put(t.payTypeHead);
                }
                I32(static_cast<int32_t>(key));
                I32(value);
            }
            break;
        default:
            break;
        }
    }

    void PairHead(MapKind kind) {
        const int32_t id = ValueTypeId();
        if (ReuseMetadata(pairMeta[kind], pairShape[kind], 0, id)) return;
        Put(kSystemClassWithMembersAndTypes);
        I32(id);
        Put(t.pairHead[kind]);
    }

    void Key(const std::string& key) {
        int32_t& id = strings[key];
        if (id != 0) {
            Put(kMemberReference);
            I32(RefExisting(id));
            return;
        }
        id = RefNew();
        Put(kObjectString);
        I32(id);
        auto n = static_cast<uint32_t>(key.size());
        while (n >= 0x80) {
            Put(static_cast<uint8_t>((n & 0x7F) | 0x80));
            n >>= 7;
        }
        Put(static_cast<uint8_t>(n));
        Put(std::string_view(key));
    }

    void Put(uint8_t b) { out.push_back(b); }
    void Put(std::string_view s) {
        const auto* p = reinterpret_cast<const uint8_t*>(s.data());
        out.insert(out.end(), p, p + s.size());
    }
    void I32(int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }

    std::vector<uint8_t>& out;
    const Templates& t;
    StringIds strings;
    std::vector<Pending> queue;
    int32_t counter = 1;
    int32_t prevId = 0;
    int32_t comparerId[2] = {0, 0};
    int32_t dictMeta[kMapKinds] = {}, dictShape[kMapKinds] = {};
    int32_t pairMeta[kMapKinds] = {}, pairShape[kMapKinds] = {};
    int32_t payTypeMeta = 0, payTypeShape = 0;
};

template <class Map> std::size_t SizeOf(const std::optional<Map>& m) {
    return m ? m->size() : 0;
}

// ---------------------------------------------------------------------------------------------
// Reading

struct Failure {
    std::size_t offset;
    std::string message;
};

[[noreturn]] void Fail(std::size_t offset, std::string message) {
    throw Failure{offset, std::move(message)};
}

std::string Quote(std::string_view s) {
    constexpr std::size_t kMax = 60;
    std::string q = "\"";
    for (char c : s.substr(0, kMax))
        q += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > kMax) q += "...";
    return q + "\"";
}

bool ValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        if (end - p >= 8) { // eight ASCII bytes at a time
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (!(word & 0x8080808080808080ull)) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0)
            n = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            n = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            n = 3, cp = c & 0x07;
        else
            return false;
        if (end - p <= n) return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += n + 1;
    }
    return true;
}

struct Member {
    std::string_view name;
    uint8_t type;
    uint8_t prim;
    std::string_view typeName; // SystemClass and Class members
};

struct Meta {
    std::string_view name;
    uint32_t first; // into members
    uint32_t count;
    bool system;           // no library: a runtime type
    uint16_t verified = 0; // layouts already checked (kVerified*), as many records share one
};

// Pair layouts take the low six bits (see Reader::Pair).
enum : uint16_t {
    kVerifiedDictionary = 1 << 6,
    kVerifiedPayType = 1 << 7,
    kVerifiedComparer = 1 << 8
};

// Four bytes wide: a narrower field makes each value a partial store the CPU cannot forward.
enum class ValueKind : uint32_t { kPrim, kNull, kRef, kInline };

// Offsets fit 32 bits: Parse refuses anything above kMaxFileBytes.
struct Value {
    ValueKind kind;
    int32_t v; // primitive bits, referenced id, or inline object index
    uint32_t offset;
};

enum class ObjKind : uint8_t { kClass, kString, kArray };

struct Object {
    std::string_view text; // a string's text; an array's element type name
    int32_t id;
    uint32_t meta = 0;  // classes
    uint32_t first = 0; // into values: members of a class, elements of an array
    uint32_t count = 0;
    uint32_t offset;
    ObjKind kind;
    bool used = false;
};

// The most objects and values a file within the limits holds (every map full, every payHave
// entry with all four kinds, no key shared): per payHave entry 12 objects and 23 values, per
// entry of the other maps 2 and 3, plus the fixed records. They bound the reader's tables, so
// a small hostile file cannot make it allocate far more than the file's size.
constexpr std::size_t kMaxObjects = (12 + 4 * 2) * kMaxMapEntries + 64;
constexpr std::size_t kMaxValues = (23 + 4 * 3) * kMaxMapEntries + 64;

// Key texts of one map, to find a repeated key without comparing every pair of keys.
class KeySet {
  public:
    void Reset(std::size_t n) {
        std::size_t cap = 16;
        while (cap < n * 2)
            cap *= 2;
        slots.assign(cap, Slot{});
    }
    // False when text is already in the set.
    bool Add(std::string_view text) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = std::hash<std::string_view>{}(text)&mask;; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (!s.used) {
                s = {text, true};
                return true;
            }
            if (s.text == text) return false;
        }
    }

  private:
    struct Slot {
        std::string_view text;
        bool used = false;
    };
    std::vector<Slot> slots;
};

// Object id to index, open addressing; ids are any non-zero int32.
class IdMap {
  public:
    void Reserve(std::size_t n) {
        std::size_t cap = 64;
        while (cap < n * 2)
            cap *= 2;
        Rehash(cap);
    }
    // False when the id is already present.
    bool Insert(int32_t id, uint32_t index) {
        if ((used + 1) * 2 > slots.size()) Rehash(std::max<std::size_t>(64, slots.size() * 2));
        Slot& s = Locate(id);
        if (s.id != 0) return false;
        s = {id, index};
        ++used;
        return true;
    }
    const uint32_t* Find(int32_t id) const {
        const Slot& s = const_cast<IdMap*>(this)->Locate(id);
        return s.id != 0 ? &s.index : nullptr;
    }

  private:
    struct Slot {
        int32_t id = 0;
        uint32_t index = 0;
    };
    Slot& Locate(int32_t id) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = (static_cast<uint32_t>(id) * 2654435761u) & mask;
        while (slots[i].id != 0 && slots[i].id != id)
            i = (i + 1) & mask;
        return slots[i];
    }
    void Rehash(std::size_t cap) {
        std::vector<Slot> old = std::move(slots);
        slots.assign(cap, Slot{});
        used = 0;
        for (const Slot& s : old)
            if (s.id != 0) {
                Locate(s.id) = s;
                ++used;
            }
    }
    std::vector<Slot> slots;
    std::size_t used = 0;
};

constexpr uint32_t kMaxMembers = 14; // SaveData, the widest class of the record
constexpr int kMaxInlineDepth = 3;   // array element > pair > PayType key
constexpr std::size_t kMaxLibraries = 16;

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : p(bytes.data()), size(bytes.size()) {
        // About what the runtime's files hold per byte; the vectors grow past it if need be.
        const std::size_t objectGuess = std::min(size / 48 + 16, kMaxObjects);
        objects.reserve(objectGuess);
        values.reserve(std::min(size / 24 + 16, kMaxValues));
        ids.Reserve(objectGuess);
        metas.reserve(32);
        members.reserve(128);
    }

    SaveData Read() {
        Scan();
        return Resolve();
    }

  private:
    // --- the byte level
    void Need(std::size_t n) {
        if (size - pos < n) [[unlikely]]
            EndsEarly(n);
    }
    [[noreturn, gnu::noinline, gnu::cold]] void EndsEarly(std::size_t n) {
        Fail(pos, "the file ends early: " + std::to_string(n) + " more bytes needed, " +
                      std::to_string(size - pos) + " left");
    }
    uint8_t U8() {
        Need(1);
        return p[pos++];
    }
    int32_t I32() {
        Need(4);
        int32_t v;
        std::memcpy(&v, p + pos, 4);
        pos += 4;
        return v;
    }
    // Class and member names are only compared, never kept, so only texts are checked for UTF-8.
    std::string_view String(bool text = false) {
        const std::size_t at = pos;
        uint32_t n = 0;
        for (int i = 0;; ++i) {
            const uint8_t b = U8();
            if (i == 4 && b > 0x07) Fail(at, "string length does not fit 31 bits");
            n |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        Need(n);
        std::string_view s(reinterpret_cast<const char*>(p + pos), n);
        if (text && !ValidUtf8(s)) Fail(at, "string is not valid UTF-8");
        pos += n;
        return s;
    }
    int32_t Count(const char* what) {
        const std::size_t at = pos;
        const int32_t n = I32();
        if (n < 0 || static_cast<std::size_t>(n) > size - pos)
            Fail(at, std::string(what) + " " + std::to_string(n) + " is negative or exceeds the " +
                         std::to_string(size - pos) + " bytes left");
        return n;
    }

    // --- pass 1: every record, ids registered, references left for later
    void Scan() {
        if (size == 0) Fail(0, "the file is empty");
        if (U8() != kHeader) Fail(0, "not a save file: no stream header");
        rootId = I32();
        I32(); // header id, unused
        const int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0)
            Fail(9, "unsupported stream version " + std::to_string(major) + "." +
                        std::to_string(minor));
        for (;;) {
            const std::size_t at = pos;
            const uint8_t type = U8();
            switch (type) {
            case kLibrary:
                Library(at);
                break;
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
                ClassRecord(type, at, 0);
                break;
            case kBinaryArray:
                Array(at);
                break;
            case kMessageEnd:
                if (pos != size)
                    Fail(pos, std::to_string(size - pos) + " bytes follow the end of the stream");
                return;
            default:
                Fail(at, "record type " + std::to_string(type) + " is not allowed here");
            }
        }
    }

    void Library(std::size_t at) {
        const int32_t id = I32();
        String();
        if (libraries.size() >= kMaxLibraries) Fail(at, "too many library records");
        for (int32_t known : libraries)
            if (known == id) Fail(at, "library id " + std::to_string(id) + " appears twice");
        libraries.push_back(id);
    }

    void CheckLibrary(std::size_t at) {
        const int32_t id = I32();
        for (int32_t known : libraries)
            if (known == id) return;
        Fail(at, "library id " + std::to_string(id) + " has no library record before it");
    }

    uint32_t NewObject(ObjKind kind, int32_t id, std::size_t at) {
        if (id == 0) Fail(at, "object id 0");
        if (objects.size() >= kMaxObjects)
            Fail(at, "more than " + std::to_string(kMaxObjects) +
                         " objects, more than a save within the limits holds");
        const auto index = static_cast<uint32_t>(objects.size());
        if (!ids.Insert(id, index)) Fail(at, "object id " + std::to_string(id) + " appears twice");
        objects.push_back({{}, id, 0, 0, 0, static_cast<uint32_t>(at), kind, false});
        return index;
    }

    // Room for n more values.
    uint32_t NewValues(std::size_t n, std::size_t at) {
        if (values.size() + n > kMaxValues)
            Fail(at, "more than " + std::to_string(kMaxValues) +
                         " values, more than a save within the limits holds");
        const auto first = static_cast<uint32_t>(values.size());
        values.resize(values.size() + n);
        return first;
    }

    // The runtime writes the root first; checking it before anything else is kept means a file
    // of some other content is refused before it can fill the tables.
    void CheckRoot(int32_t id, const Meta& meta, std::size_t at) {
        if (id != rootId)
            Fail(at, "the first object is " + std::to_string(id) + ", not the root object " +
                         std::to_string(rootId));
        if (meta.name != kSaveDataClass || meta.system)
            Fail(at, "the root object is " +
                         std::string(meta.system ? "runtime class " : "class ") + Quote(meta.name) +
                         (meta.system ? " (no library)" : "") + "; expected class " +
                         std::string(kSaveDataClass) + " of the game's library");
        if (meta.count != kSaveMemberCount)
            Fail(at, "SaveData has " + std::to_string(meta.count) + " members; expected " +
                         std::to_string(kSaveMemberCount));
        for (std::size_t i = 0; i < kSaveMemberCount; ++i) {
            const Member& m = members[meta.first + i];
            const SaveMember& want = kSaveMembers[i];
            const bool typeOk =
                want.prim ? (m.type == kPrimitive && m.prim == want.prim) : IsMap(m);
            if (m.name != want.name || !typeOk)
                Fail(at, "SaveData member " + std::to_string(i) + " is " + Quote(m.name) +
                             " of the wrong kind; expected " + Quote(want.name));
        }
        rootSeen = true;
    }

    uint32_t ClassRecord(uint8_t type, std::size_t at, int depth) {
        if (depth > kMaxInlineDepth) Fail(at, "records nested too deeply");
        const int32_t id = I32();
        uint32_t meta;
        if (type == kClassWithId) {
            const std::size_t metaAt = pos;
            const int32_t metaId = I32();
            const uint32_t* index = ids.Find(metaId);
            if (!index || objects[*index].kind != ObjKind::kClass)
                Fail(metaAt, "class metadata " + std::to_string(metaId) +
                                 " refers to no earlier class record");
            meta = objects[*index].meta;
        } else {
            meta = ClassMetadata(type == kSystemClassWithMembersAndTypes);
        }
        if (!rootSeen) CheckRoot(id, metas[meta], at);
        const uint32_t index = NewObject(ObjKind::kClass, id, at);
        const Meta m = metas[meta]; // a copy: nested records add metadata
        // The slots are taken first; nested inline records append their own after them.
        const uint32_t first = NewValues(m.count, at);
        for (uint32_t i = 0; i < m.count; ++i) {
            const Member member = members[m.first + i];
            const Value v = MemberValue(member, depth);
            values[first + i] = v;
        }
        Object& o = objects[index];
        o.meta = meta;
        o.first = first;
        o.count = m.count;
        return index;
    }

    uint32_t ClassMetadata(bool system) {
        Meta m;
        m.name = String();
        const std::size_t countAt = pos;
        const int32_t count = Count("member count");
        if (static_cast<uint32_t>(count) > kMaxMembers)
            Fail(countAt, "class " + Quote(m.name) + " has " + std::to_string(count) + " members");
        m.count = static_cast<uint32_t>(count);
        m.first = static_cast<uint32_t>(members.size());
        m.system = system;
        for (uint32_t i = 0; i < m.count; ++i)
            members.push_back({String(), 0, 0, {}});
        for (uint32_t i = 0; i < m.count; ++i) {
            const std::size_t at = pos;
            const uint8_t t = U8();
            if (t > kClass)
                Fail(at, "member " + Quote(members[m.first + i].name) + " has type " +
                             std::to_string(t) + ", which a save file never uses");
            members[m.first + i].type = t;
        }
        for (uint32_t i = 0; i < m.count; ++i) {
            Member& mem = members[m.first + i];
            const std::size_t at = pos;
            if (mem.type == kPrimitive) {
                mem.prim = U8();
                if (mem.prim != kBoolean && mem.prim != kInt32 && mem.prim != kSingle)
                    Fail(at, "member " + Quote(mem.name) + " has primitive type " +
                                 std::to_string(mem.prim) + ", which a save file never uses");
            } else if (mem.type == kSystemClass) {
                mem.typeName = String();
            } else if (mem.type == kClass) {
                mem.typeName = String();
                CheckLibrary(pos);
            }
        }
        if (!system) CheckLibrary(pos);
        metas.push_back(m);
        return static_cast<uint32_t>(metas.size() - 1);
    }

    Value MemberValue(const Member& m, int depth) {
        const std::size_t at = pos;
        if (m.type == kPrimitive) {
            if (m.prim == kBoolean) {
                const uint8_t b = U8();
                if (b > 1) Fail(at, "boolean " + Quote(m.name) + " is " + std::to_string(b));
                return {ValueKind::kPrim, b, static_cast<uint32_t>(at)};
            }
            return {ValueKind::kPrim, I32(), static_cast<uint32_t>(at)}; // Int32 and Single
        }
        return ObjectValue(at, depth, m.type == kString || m.type == kObject);
    }

    // A value of reference type: an inline string (where one may stand) or object, a
    // reference, or null.
    Value ObjectValue(std::size_t at, int depth, bool stringOk) {
        for (;;) {
            const uint8_t type = U8();
            switch (type) {
            case kObjectNull:
                return {ValueKind::kNull, 0, static_cast<uint32_t>(at)};
            case kMemberReference:
                return {ValueKind::kRef, I32(), static_cast<uint32_t>(at)};
            case kObjectString: {
                if (!stringOk) Fail(at, "a string stands where an object belongs");
                const int32_t id = I32();
                const std::string_view text = String(true);
                objects[NewObject(ObjKind::kString, id, at)].text = text;
                return {ValueKind::kRef, id, static_cast<uint32_t>(at)};
            }
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
                return {ValueKind::kInline, static_cast<int32_t>(ClassRecord(type, at, depth + 1)),
                        static_cast<uint32_t>(at)};
            case kLibrary: // a library may precede the record that first needs it
                Library(at);
                at = pos;
                continue;
            default:
                Fail(at, "record type " + std::to_string(type) + " is not allowed as a value");
            }
        }
    }

    void Array(std::size_t at) {
        if (!rootSeen) Fail(at, "an array comes before the root object");
        const int32_t id = I32();
        const std::size_t typeAt = pos;
        if (const uint8_t shape = U8(); shape != 0)
            Fail(typeAt, "array shape " + std::to_string(shape) + " is not a plain array");
        const std::size_t rankAt = pos;
        if (const int32_t rank = I32(); rank != 1)
            Fail(rankAt, "array rank " + std::to_string(rank) + " is not 1");
        const std::size_t lengthAt = pos;
        const int32_t length = Count("array length");
        // Arrays hold only dictionary entries.
        if (static_cast<std::size_t>(length) > kMaxMapEntries)
            Fail(lengthAt, "array of " + std::to_string(length) + " entries; at most " +
                               std::to_string(kMaxMapEntries) + " are accepted");
        const std::size_t elemAt = pos;
        const uint8_t elemType = U8();
        if (elemType != kSystemClass && elemType != kClass)
            Fail(elemAt, "array element type " + std::to_string(elemType) + " is not a class");
        const std::string_view elemName = String();
        if (elemType == kClass) CheckLibrary(pos);
        // Entries are pair records or references, five bytes at the least.
        if (static_cast<std::size_t>(length) > (size - pos) / 5)
            Fail(lengthAt, "array length " + std::to_string(length) + " exceeds what the " +
                               std::to_string(size - pos) + " bytes left can hold");
        const uint32_t index = NewObject(ObjKind::kArray, id, at);
        const uint32_t first = NewValues(static_cast<std::size_t>(length), at);
        for (int32_t i = 0; i < length; ++i) {
            const Value v = ObjectValue(pos, 0, false);
            if (v.kind == ValueKind::kNull) Fail(v.offset, "a dictionary entry is null");
            values[first + static_cast<uint32_t>(i)] = v;
        }
        Object& o = objects[index];
        o.text = elemName;
        o.first = first;
        o.count = static_cast<uint32_t>(length);
    }

    // --- pass 2: the fixed shape of SaveData, following references
    const Object& Deref(const Value& v, const char* what) {
        if (v.kind == ValueKind::kInline) return objects[static_cast<uint32_t>(v.v)];
        if (v.kind != ValueKind::kRef) Fail(v.offset, std::string(what) + " is not an object");
        const uint32_t* index = ids.Find(v.v);
        if (!index)
            Fail(v.offset, std::string(what) + " refers to object " + std::to_string(v.v) +
                               ", which the file does not hold");
        return objects[*index];
    }

    const Meta& ClassOf(const Object& o, const char* what) {
        if (o.kind != ObjKind::kClass) Fail(o.offset, std::string(what) + " is not a class");
        return metas[o.meta];
    }

    void ClaimOnce(const Object& o, const char* what) {
        Object& mut = objects[static_cast<std::size_t>(&o - objects.data())];
        if (mut.used) Fail(o.offset, std::string(what) + " is used twice");
        mut.used = true;
    }

    static bool IsMap(const Member& m) {
        return m.type == kObject ||
               (m.type == kSystemClass &&
                m.typeName.starts_with("System.Collections.Generic.Dictionary`2[["));
    }

    SaveData Resolve() {
        if (!rootSeen) Fail(pos, "the file holds no root object");
        const Object& root = objects[*ids.Find(rootId)];
        const Value* v = &values[root.first];
        SaveData d;
        if (v[0].kind != ValueKind::kNull) d.payHave = PayHave(v[0]);
        d.privacyPolicyAccepted = v[1].v != 0;
        d.levelStarts = v[2].v;
        d.totalPlaytime = std::bit_cast<float>(v[3].v);
        d.level = v[4].v;
        d.currency = v[5].v;
        d.totalDig = v[6].v;
        d.bones1 = v[7].v;
        d.bones2 = v[8].v;
        d.bones3 = v[9].v;
        if (v[10].kind != ValueKind::kNull) d.stage = StringMap<int32_t>(v[10], kInt32, "stage");
        if (v[11].kind != ValueKind::kNull)
            d.dinoStand = StringMap<int32_t>(v[11], kInt32, "dinoStand");
        if (v[12].kind != ValueKind::kNull)
            d.employersLevel = StringMap<int32_t>(v[12], kInt32, "employersLevel");
        if (v[13].kind != ValueKind::kNull)
            d.employerBuild = StringMap<bool>(v[13], kBoolean, "employerBuild");
        return d;
    }

    // The dictionary's entries: pair objects, each checked to hold "key" and "value".
    struct Pairs {
        const Value* first = nullptr;
        uint32_t count = 0;
    };

    Pairs Dictionary(const Value& ref, const char* what) {
        const Object& dict = Deref(ref, what);
        ClassOf(dict, what);
        Meta& m = metas[dict.meta];
        ClaimOnce(dict, what);
        if (!(m.verified & kVerifiedDictionary)) {
            if (!m.system || !m.name.starts_with("System.Collections.Generic.Dictionary`2[["))
                Fail(dict.offset,
                     std::string(what) + " is class " + Quote(m.name) + ", not a dictionary");
            static constexpr std::string_view kNames[] = {"Version", "Comparer", "HashSize",
                                                          "KeyValuePairs"};
            if (m.count != 3 && m.count != 4)
                Fail(dict.offset, std::string(what) + " has " + std::to_string(m.count) +
                                      " members, not a dictionary's 3 or 4");
            for (uint32_t i = 0; i < m.count; ++i) {
                const Member& mem = members[m.first + i];
                const bool prim = i == 0 || i == 2;
                const bool ok = prim ? (mem.type == kPrimitive && mem.prim == kInt32)
                                     : (mem.type == kSystemClass || mem.type == kObject);
                if (mem.name != kNames[i] || !ok)
                    Fail(dict.offset, std::string(what) + " member " + Quote(mem.name) +
                                          " is not the dictionary's " + Quote(kNames[i]));
            }
            m.verified |= kVerifiedDictionary;
        }
        const Value* v = &values[dict.first];
        if (v[1].kind != ValueKind::kNull) {
            const Object& cmp = Deref(v[1], "a comparer");
            ClassOf(cmp, "a comparer");
            Meta& cm = metas[cmp.meta];
            const std::string_view n = cm.name;
            const bool known =
                (cm.verified & kVerifiedComparer) ||
                n.starts_with("System.Collections.Generic.GenericEqualityComparer`1[[") ||
                n.starts_with("System.Collections.Generic.EnumEqualityComparer`1[[") ||
                n.starts_with("System.Collections.Generic.ObjectEqualityComparer`1[[");
            if (known) cm.verified |= kVerifiedComparer;
            if (!cm.system || cm.count != 0 || !known)
                Fail(cmp.offset,
                     std::string(what) + " uses comparer " + Quote(n) + ", not the default one");
        }
        const int32_t hashSize = v[2].v;
        if (hashSize < 0) Fail(v[2].offset, std::string(what) + " has a negative HashSize");
        if (m.count == 3 || v[3].kind == ValueKind::kNull) {
            if (hashSize != 0)
                Fail(dict.offset, std::string(what) + " has HashSize " + std::to_string(hashSize) +
                                      " but no entries array");
            return {};
        }
        const Object& arr = Deref(v[3], "an entries array");
        if (arr.kind != ObjKind::kArray ||
            !arr.text.starts_with("System.Collections.Generic.KeyValuePair`2[["))
            Fail(arr.offset, std::string(what) + " entries are not an array of pairs");
        ClaimOnce(arr, "an entries array");
        if (arr.count > 0 && hashSize == 0)
            Fail(v[2].offset, std::string(what) + " has entries but HashSize 0");
        return {&values[arr.first], arr.count};
    }

    // The two values of one pair; checks the member layout against the expected key kind.
    const Value* Pair(const Value& element, bool payTypeKey, uint8_t valuePrim, const char* what) {
        const Object& pair = Deref(element, "a dictionary entry");
        ClassOf(pair, "a dictionary entry");
        Meta& m = metas[pair.meta];
        const auto layout =
            static_cast<uint16_t>(1u << ((payTypeKey ? 1 : 0) + 2 * (valuePrim == kInt32 ? 1
                                                                     : valuePrim         ? 2
                                                                                         : 0)));
        if (m.verified & layout) return &values[pair.first];
        if (m.count != 2) Fail(pair.offset, std::string(what) + " entry is not a key/value pair");
        const Member& key = members[m.first];
        const Member& value = members[m.first + 1];
        const bool keyOk = payTypeKey ? (key.type == kClass && key.typeName == kPayTypeClass)
                                      : key.type == kString;
        const bool valueOk = valuePrim ? (value.type == kPrimitive && value.prim == valuePrim)
                                       : (value.type == kSystemClass || value.type == kObject);
        if (key.name != "key" || value.name != "value" || !keyOk || !valueOk)
            Fail(pair.offset, std::string(what) + " entries have the wrong key or value type");
        m.verified |= layout;
        return &values[pair.first];
    }

    // The new entry for a key; keys must be distinct, as the runtime's dictionary refuses a
    // repeated Add.
    template <class V>
    V& Insert(OrderedMap<std::string, V>& map, const Value& key, const char* what) {
        if (key.kind == ValueKind::kNull) Fail(key.offset, std::string(what) + " has a null key");
        const Object& s = Deref(key, "a key");
        if (s.kind != ObjKind::kString)
            Fail(key.offset, std::string(what) + " key is not a string");
        if (!keys.Add(s.text))
            Fail(key.offset, std::string(what) + " has key " + Quote(s.text) + " twice");
        return map.AppendNew(std::string(s.text));
    }

    template <class V>
    OrderedMap<std::string, V> StringMap(const Value& ref, uint8_t prim, const char* what) {
        const Pairs pairs = Dictionary(ref, what);
        OrderedMap<std::string, V> map;
        map.Reserve(pairs.count);
        keys.Reset(pairs.count);
        for (uint32_t i = 0; i < pairs.count; ++i) {
            const Value* kv = Pair(pairs.first[i], false, prim, what);
            Insert(map, kv[0], what) = static_cast<V>(kv[1].v);
        }
        return map;
    }

    OrderedMap<std::string, std::optional<SaveData::PayMap>> PayHave(const Value& ref) {
        const Pairs pairs = Dictionary(ref, "payHave");
        OrderedMap<std::string, std::optional<SaveData::PayMap>> map;
        map.Reserve(pairs.count);
        keys.Reset(pairs.count);
        for (uint32_t i = 0; i < pairs.count; ++i) {
            const Value* kv = Pair(pairs.first[i], false, 0, "payHave");
            std::optional<SaveData::PayMap>& inner = Insert(map, kv[0], "payHave");
            if (kv[1].kind != ValueKind::kNull) inner = PayMap(kv[1]);
        }
        return map;
    }

    SaveData::PayMap PayMap(const Value& ref) {
        const Pairs pairs = Dictionary(ref, "a payHave entry");
        SaveData::PayMap map;
        map.Reserve(pairs.count);
        unsigned seen = 0;
        for (uint32_t i = 0; i < pairs.count; ++i) {
            const Value* kv = Pair(pairs.first[i], true, kInt32, "a payHave entry");
            const Object& key = Deref(kv[0], "a pay type");
            ClassOf(key, "a pay type");
            Meta& km = metas[key.meta];
            if (!(km.verified & kVerifiedPayType)) {
                if (km.name != kPayTypeClass || km.system || km.count != 1 ||
                    members[km.first].name != "value__" || members[km.first].type != kPrimitive ||
                    members[km.first].prim != kInt32)
                    Fail(key.offset, "a pay type key is not a " + std::string(kPayTypeClass));
                km.verified |= kVerifiedPayType;
            }
            const Value& raw = values[key.first];
            if (raw.v < 0 || raw.v > 3)
                Fail(raw.offset, "pay type " + std::to_string(raw.v) + " is not a known kind");
            if (seen & (1u << raw.v)) Fail(raw.offset, "a payHave entry repeats a pay type");
            seen |= 1u << raw.v;
            map.AppendNew(static_cast<PayType>(raw.v), kv[1].v);
        }
        return map;
    }

    const uint8_t* p;
    std::size_t size;
    std::size_t pos = 0;
    int32_t rootId = 0;
    bool rootSeen = false;
    KeySet keys;
    std::vector<int32_t> libraries;
    std::vector<Member> members;
    std::vector<Meta> metas;
    std::vector<Value> values;
    std::vector<Object> objects;
    IdMap ids;
};

} // namespace

std::string CheckWritable(const SaveData& d) {
    auto check = [](const auto& map, const char* name) -> std::string {
        if (map && map->size() > kMaxMapEntries)
            return std::string(name) + " has " + std::to_string(map->size()) +
                   " entries; at most " + std::to_string(kMaxMapEntries) + " can be saved";
        return {};
    };
    for (std::string why :
         {check(d.payHave, "payHave"), check(d.stage, "stage"), check(d.dinoStand, "dinoStand"),
          check(d.employersLevel, "employersLevel"), check(d.employerBuild, "employerBuild")})
        if (!why.empty()) return why;
    if (d.payHave)
        for (const auto& [key, inner] : *d.payHave) {
            if (!inner) continue;
            if (inner->size() > 4)
                return "payHave entry " + Quote(key) + " has " + std::to_string(inner->size()) +
                       " kinds; there are 4";
            for (const auto& [type, value] : *inner)
                if (PayTypeName(type).empty())
                    return "payHave entry " + Quote(key) + " has unknown pay type " +
                           std::to_string(static_cast<int32_t>(type));
        }
    return {};
}

std::string SerializeChecked(const SaveData& d, std::vector<uint8_t>& out) {
    out.clear();
    if (std::string why = CheckWritable(d); !why.empty()) return why;
    SerializeTo(d, out);
    if (out.size() <= kMaxFileBytes) return {};
    const std::string why = "the record takes " + std::to_string(out.size()) + " bytes; at most " +
                            std::to_string(kMaxFileBytes) + " can be saved";
    out.clear();
    return why;
}

void SerializeTo(const SaveData& d, std::vector<uint8_t>& out) {
    out.clear();
    const std::size_t keys = SizeOf(d.payHave) + SizeOf(d.stage) + SizeOf(d.dinoStand) +
                             SizeOf(d.employersLevel) + SizeOf(d.employerBuild);
    // Roughly what each entry takes once the class records are out of the way.
    out.reserve(8192 + keys * 96);
    Writer(out, GameTemplates(), keys).Write(d);
}

std::vector<uint8_t> Serialize(const SaveData& d) {
    std::vector<uint8_t> out;
    SerializeTo(d, out);
    return out;
}

std::string ParseError::Describe() const {
    char at[48];
    std::snprintf(at, sizeof at, "at byte %zu (0x%zX): ", offset, offset);
    return at + message;
}

ParseResult Parse(std::span<const uint8_t> bytes) {
    ParseResult result;
    if (bytes.size() > kMaxFileBytes) {
        result.error = {0, "the file has " + std::to_string(bytes.size()) + " bytes; at most " +
                               std::to_string(kMaxFileBytes) + " are accepted"};
        return result;
    }
    try {
        result.record = Reader(bytes).Read();
    } catch (Failure& f) {
        result.error = {f.offset, std::move(f.message)};
    } catch (const std::bad_alloc&) {
        result.error = {0, "out of memory while reading"};
    }
    return result;
}

} // namespace Corvanth::save
