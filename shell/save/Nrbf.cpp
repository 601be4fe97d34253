/*
 * Writes a SaveData as a stream in the .NET binary serialization format and reads such a stream
 * back. The writer puts out the root first, queues each map it refers to, and works the queue off
 * breadth-first, copying prebuilt class descriptions from Templates and numbering objects as it
 * goes. The reader makes one pass: a reference reserves a slot that says what is wanted and where
 * it goes, and the record that turns up later claims the slot and fills that place. Errors inside
 * the reader travel as a thrown Failure, which Parse turns into a result. SerializeChecked puts
 * the entry and size limits around the unchecked SerializeTo.
 */
#include "shell/save/Nrbf.h"
#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

namespace Corvanth::save {

namespace {

// Record types of the stream; only these occur in a save file.
enum Record : uint8_t {
    kHeader = 0,
    // Holds only an object id and the id of an earlier class record, whose member list it reuses;
    // the values follow directly.
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    // Holds only the id of an object whose own record stands elsewhere in the stream.
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
};

// How a class record declares a member, and an array its elements. kPrimitive is followed by a
// primitive code, kSystemClass by a class name, and kClass by a class name and a library id;
// kString and kObject have nothing after them.
enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
};

// The only primitive codes the reader accepts. Zero is not among them, which lets a prim of 0 mean
// "not a primitive" in the tables below.
enum PrimitiveType : uint8_t { kBoolean = 1, kInt32 = 8, kSingle = 11 };

constexpr std::string_view kSaveDataClass = "Corvanth.SaveData";
constexpr std::string_view kPayTypeClass = "Corvanth.PayType";
// Stands inside the generic type names the writer builds. The reader compares those names only up
// to their opening brackets, so it does not depend on this text.
constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// The member layout of SaveData, in file order.
struct SaveMember {
    std::string_view name;
    uint8_t prim; // 0 for a map
};
// The order is part of the format. Writer::Write and Reader::Root list the values by hand in this
// same order, and Templates lists the kinds of the maps in it, so a change here needs all three
// changed with it.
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
    // Seven bits go out at a time, lowest first, and a set top bit says that another byte follows.
    // A length of 300 becomes 0xAC 0x02: 300 & 0x7F is 0x2C, plus 0x80 is 0xAC, and 300 >> 7 is 2.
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
    // Two forms are needed because an empty dictionary is written without its KeyValuePairs member
    // and so has another member list.
    std::string dictHead[kMapKinds][2]; // after the id: name, members, types; [0] never filled
    std::string comparerHead[2];        // after the id; [0] string keys, [1] PayType keys
    // Split from arrayTail because the length, which differs from array to array, stands between
    // the two.
    std::string arrayHead[kMapKinds];   // after the id and before the length
    std::string arrayTail[kMapKinds];   // element type after the length
    std::string pairHead[kMapKinds];    // first pair record after its id
    std::string payTypeHead;            // first PayType record after its id

    // Builds the type names from the inside out, then lays out each class record as the format
    // wants it: name, member count, all member names, all type bytes, then the details of those
    // types that have any. A class outside the runtime ends with its library id.
    explicit Templates(std::string_view lib) {
        const std::string ms = std::string(kMscorlib);
        const std::string str = "[System.String, " + ms + "]";
        const std::string i32 = "[System.Int32, " + ms + "]";
        const std::string boolean = "[System.Boolean, " + ms + "]";
        const std::string pay = "[Corvanth.PayType, " + std::string(lib) + "]";
        const std::string generic = "System.Collections.Generic.";
        const std::string payDict = generic + "Dictionary`2[" + pay + "," + i32 + "]";
        // Indexed by MapKind, so the order must follow that enum. Each type argument stands in
        // brackets of its own together with its assembly, and a map of maps carries the full name
        // of the inner dictionary as its second argument.
        const std::string args[kMapKinds] = {
            "[" + str + ",[" + payDict + ", " + ms + "]]",
            "[" + str + "," + i32 + "]",
            "[" + str + "," + boolean + "]",
            "[" + pay + "," + i32 + "]",
        };
        const std::string comparer[2] = {generic + "GenericEqualityComparer`1[" + str + "]",
                                         generic + "EnumEqualityComparer`1[" + pay + "]"};

        library.push_back(static_cast<char>(kLibrary));
        // The library's id is 2. The PayType and SaveData records below name it by that number,
        // and Write starts numbering after it.
        PutI32(library, 2);
        PutLengthPrefixed(library, lib);

        for (int c = 0; c < 2; ++c) {
            PutLengthPrefixed(comparerHead[c], comparer[c]);
            // A comparer has no members, so its record ends with the count of 0.
            PutI32(comparerHead[c], 0);
        }
        // This loop must finish before the next one: the pair of kStrMap, built first, already
        // needs the name of the kPayInt dictionary, which comes last.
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
                // The type bytes of all members come first; the details follow in the same order,
                // Int32 for Version, the class name for Comparer, Int32 for HashSize and the
                // array's type for KeyValuePairs.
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
            // A string key needs no detail. A PayType key needs its class name and library id,
            // which must come before the value's detail because details follow the member order.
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

        // An enum value is written as a class with the single Int32 member "value__", so each pay
        // type key becomes a small record of its own.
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
        // The kinds of the map members alone, in the order of kSaveMembers: payHave, stage,
        // dinoStand, employersLevel, employerBuild. The counter map moves on only at a member
        // without a primitive code.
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

// Built on the first call and then shared by all writers, which only read it.
const Templates& GameTemplates() {
    static const Templates templates(kGameLibrary);
    return templates;
}

// The bucket count the runtime's dictionary has after count Adds from empty: it starts at 3
// and grows to the next table prime at least twice the size whenever it is full.
int32_t HashSizeFor(std::size_t count) {
    // Must stay in rising order, since the search below takes the first entry that is large
    // enough.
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
    // For 4 entries the size 3 is too small, so the first prime from 6 up is taken, which is 7.
    // For 8 entries it goes on from 7 to the first prime from 14 up, 17. Exactly 3 entries still
    // fit in 3.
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
    // The table never grows, so expected must be no less than the number of different texts. It is
    // then at most half full, and a search is bound to meet a free slot. The capacity is a power
    // of two so that a mask can replace the division.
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
            // An id of 0 marks a free slot. The text is stored at once but the slot counts as
            // taken only when the caller sets the id through the returned reference, so that has
            // to happen before the next lookup.
            if (s.id == 0) {
                s.text = text;
                return s.id;
            }
            if (s.text == text) return s.id;
        }
    }

  private:
    struct Slot {
        // Points into the key held by the SaveData being written, which must stay unchanged until
        // the writer is done.
        std::string_view text;
        int32_t id = 0;
    };
    std::vector<Slot> slots;
};

// Writes the object graph in the runtime's order: the root, then the referenced objects
// breadth-first in order of first reference, numbering them as the runtime does. Bytes go
// straight into out's storage, sized up front from a guess and grown when the guess is short.
class Writer {
  public:
    Writer(std::vector<uint8_t>& out, const Templates& t, std::size_t stringKeys,
           std::size_t sizeGuess)
        : out(out), t(t), strings(stringKeys) {
        // A buffer that is already larger keeps its size, so reusing one avoids growth; Write cuts
        // it to the real length at the end.
        if (out.size() < sizeGuess) out.resize(sizeGuess);
        w = out.data();
        end = w + out.size();
        queue.reserve(stringKeys + 16);
    }

    // Writes the header and the root record, then everything the root reaches. The map members of
    // the root put out only a reference and a queue entry; their contents follow in the loop
    // below.
    void Write(const SaveData& d) {
        // The header record: root id 1, header id -1, version 1.0. Reader::Read refuses another
        // version.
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
        // The float goes out as its bit pattern, so the reader gets back exactly the same value.
        I32(std::bit_cast<int32_t>(d.totalPlaytime));
        for (int32_t v : {d.level, d.currency, d.totalDig, d.bones1, d.bones2, d.bones3})
            I32(v);
        MapRef(d.stage ? &*d.stage : nullptr, kStrInt);
        MapRef(d.dinoStand ? &*d.dinoStand : nullptr, kStrInt);
        MapRef(d.employersLevel ? &*d.employersLevel : nullptr, kStrInt);
        MapRef(d.employerBuild ? &*d.employerBuild : nullptr, kStrBool);

        // Writing a dictionary or an array adds to the queue, so the loop goes by index and checks
        // the size afresh each time.
        for (std::size_t i = 0; i < queue.size(); ++i) {
            // A copy, because a push_back during the write can move the queue's storage.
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
        // The vector was kept larger than its contents while writing; this drops the unused rest.
        out.resize(static_cast<std::size_t>(w - out.data()));
    }

  private:
    struct Pending {
        enum What : uint8_t { kDict, kComparer, kArray } what;
        MapKind kind;
        int32_t id;
        // The map with its type erased; kind says which type to cast back to. Null for a comparer,
        // which has no content.
        const void* map;
        std::size_t size;
    };

    // A reference to an object that already has an id: the counter moves on unless it is the
    // object referenced last.
    int32_t RefExisting(int32_t id) {
        // With counter at 20 and object 5 referenced last, a reference to object 8 moves the
        // counter to 21, and a second one to 8 right after it leaves it there.
        if (id != prevId) ++counter;
        prevId = id;
        return id;
    }
    // Gives out the next number and remembers it as the object referenced last, which RefExisting
    // compares with.
    int32_t RefNew() { return prevId = counter++; }
    // Values stored in place get negative ids, drawn from the same counter: at 12 this returns -12
    // and moves on to 13. prevId stays as it was, since nothing was referenced.
    int32_t ValueTypeId() { return -counter++; }

    // An absent map is written as null and takes no id, while an empty map gets an id and a
    // record, so the two stay distinct in the file.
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
        // If the first dictionary of a kind has id 3 and entries, the next one with entries is
        // written as its own id plus a 3. An empty one has another shape and is written in full,
        // but slot stays at 3 for those that follow.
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
        // Doubles as the shape of the record and as the index of its template: 1 with the
        // KeyValuePairs member, 0 without it.
        const int filled = p.size > 0;
        if (!ReuseMetadata(dictMeta[p.kind], dictShape[p.kind], filled, p.id)) {
            Put(kSystemClassWithMembersAndTypes);
            I32(p.id);
            Put(t.dictHead[p.kind][filled]);
        }
        I32(static_cast<int32_t>(p.size)); // Version: one modification per Add
        Put(kMemberReference);
        // One comparer serves all string-keyed dictionaries and another the pay-keyed ones. The
        // first dictionary of each sort gives it an id and queues it; later ones refer to that id.
        int32_t& comparer = comparerId[p.kind == kPayInt];
        if (comparer != 0) {
            I32(RefExisting(comparer));
        } else {
            comparer = RefNew();
            I32(comparer);
            queue.push_back({Pending::kComparer, p.kind, comparer, nullptr, 0});
        }
        // An empty dictionary has a HashSize of 0 and ends here, as its shape has no fourth
        // member.
        I32(filled ? HashSizeFor(p.size) : 0);
        if (!filled) return;
        Put(kMemberReference);
        // The array takes its id after the comparer's reference, so that ids follow the order in
        // which the references stand in the stream.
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
        // The kind must match the map type stored in the Pending entry, since the cast back from
        // the untyped pointer is not checked.
        switch (p.kind) {
        case kStrMap:
            for (const auto& [key, inner] :
                 *static_cast<const decltype(SaveData::payHave)::value_type*>(p.map)) {
                PairHead(kStrMap);
                Key(key);
                // An entry without a map keeps its key and has null as its value; nothing is
                // queued for it.
                if (!inner) {
                    Put(kObjectNull);
                    continue;
                }
                Put(kMemberReference);
                const int32_t id = RefNew();
                I32(id);
                // Inner maps are written after everything queued before them. The pointer stays
                // good because the record is const while it is being written.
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
                // The pair has taken its id in PairHead just before, so the key's id is the next
                // in line; this order has to stay for the numbering to hold.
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

    // A pair record of a given kind has just one layout, so the shape is a constant 0 and every
    // pair after the first reuses the first one's metadata.
    void PairHead(MapKind kind) {
        const int32_t id = ValueTypeId();
        if (ReuseMetadata(pairMeta[kind], pairShape[kind], 0, id)) return;
        Put(kSystemClassWithMembersAndTypes);
        I32(id);
        Put(t.pairHead[kind]);
    }

    void Key(std::string_view key) {
        // The reference into the table stays valid because StringIds never resizes. A text used
        // again, even in another map, becomes a reference to the string object written the first
        // time.
        int32_t& id = strings[key];
        if (id != 0) {
            Put(kMemberReference);
            I32(RefExisting(id));
            return;
        }
        id = RefNew();
        Put(kObjectString);
        I32(id);
        // The same length encoding as PutLengthPrefixed, written straight into the output buffer.
        auto n = static_cast<uint32_t>(key.size());
        while (n >= 0x80) {
            Put(static_cast<uint8_t>((n & 0x7F) | 0x80));
            n >>= 7;
        }
        Put(static_cast<uint8_t>(n));
        Put(std::string_view(key));
    }

    // Each write asks for its space first, since the bytes go through a raw pointer that knows no
    // bounds.
    void Room(std::size_t n) {
        if (static_cast<std::size_t>(end - w) < n) [[unlikely]]
            Grow(n);
    }
    // At least doubles the buffer, or more if one write needs it. Resizing can move the storage,
    // so the position is kept as an offset and both pointers are set anew.
    [[gnu::noinline]] void Grow(std::size_t n) {
        const auto used = static_cast<std::size_t>(w - out.data());
        out.resize(std::max(out.size() * 2, used + n));
        w = out.data() + used;
        end = out.data() + out.size();
    }
    void Put(uint8_t b) {
        Room(1);
        *w++ = b;
    }
    void Put(std::string_view s) {
        Room(s.size());
        std::memcpy(w, s.data(), s.size());
        w += s.size();
    }
    void I32(int32_t v) {
        Room(4);
        std::memcpy(w, &v, 4);
        w += 4;
    }

    std::vector<uint8_t>& out;
    uint8_t* w;   // the next byte
    uint8_t* end; // of out's storage
    const Templates& t;
    StringIds strings;
    std::vector<Pending> queue;
    int32_t counter = 1;
    // Starts at 0, which no object has as its id, so the first reference never looks like a
    // repeat.
    int32_t prevId = 0;
    int32_t comparerId[2] = {0, 0};
    // For each map kind, the id of its first full record (0 while there is none) and the shape
    // that record had, as ReuseMetadata keeps them.
    int32_t dictMeta[kMapKinds] = {}, dictShape[kMapKinds] = {};
    int32_t pairMeta[kMapKinds] = {}, pairShape[kMapKinds] = {};
    int32_t payTypeMeta = 0, payTypeShape = 0;
};

// An absent map counts as having no entries.
template <class Map> std::size_t SizeOf(const std::optional<Map>& m) {
    return m ? m->size() : 0;
}

// ---------------------------------------------------------------------------------------------
// Reading

struct Failure {
    // Where in the file the reading stopped, in bytes from the start.
    std::size_t offset;
    std::string message;
};

// Never returns, so the reader's code after a failed check can rely on the check having passed.
[[noreturn]] void Fail(std::size_t offset, std::string message) {
    throw Failure{offset, std::move(message)};
}

// Cuts a text from the file to 60 bytes and shows control characters as "?", so that a long or odd
// name cannot break up the message.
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
            // The mask has the top bit of each of the eight bytes, so a zero result means that all
            // eight are ASCII.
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
        // The lead byte tells how many continuation bytes follow (n) and gives the highest bits of
        // the code point.
        if ((c & 0xE0) == 0xC0)
            n = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            n = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            n = 3, cp = c & 0x07;
        else
            return false;
        // The sequence takes n + 1 bytes, so n or fewer left means that the text ends in the
        // middle of a character.
        if (end - p <= n) return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // The smallest code point that needs n continuation bytes; anything below it is an
        // overlong form. The bytes 0xC0 0x80 give code point 0, which is under 0x80, and are
        // refused. So are surrogates and values above 0x10FFFF.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += n + 1;
    }
    return true;
}

// One declared member of a class record. The names are views into the file's bytes and live only
// as long as those do.
struct Member {
    std::string_view name;
    uint8_t type;
    uint8_t prim;
    std::string_view typeName; // SystemClass and Class members
};

// One class layout, shared by all records that name it. Its members are a range in the reader's
// common members list, so they need no vector of their own.
struct Meta {
    std::string_view name;
    uint32_t first; // into members
    uint32_t count;
    bool system;           // no library: a runtime type
    uint16_t verified = 0; // layouts already checked (kVerified*), as many records share one
};

// Pair layouts take the low four bits, one per map kind (see Reader::PairHead).
enum : uint16_t {
    // These start at bit 4 because 1 << kind for the four map kinds takes bits 0 to 3; a fifth map
    // kind would collide with kVerifiedDictionary.
    kVerifiedDictionary = 1 << 4,
    kVerifiedPayType = 1 << 5,
    kVerifiedComparer = 1 << 6
};

// Object id to a small number, open addressing; ids are any non-zero int32.
class IdMap {
  public:
    // Run this before the first Find: Locate indexes the table without asking whether it has any
    // slots. The capacity stays a power of two, as the mask needs.
    void Reserve(std::size_t n) {
        std::size_t cap = 64;
        while (cap < n * 2)
            cap *= 2;
        Rehash(cap);
    }
    // The value for id, and whether it was just added with value.
    std::pair<uint32_t, bool> Emplace(int32_t id, uint32_t value) {
        // Growing at half full leaves free slots for a search to end on. It has to come before
        // Locate, since Rehash moves the slots and would invalidate the reference.
        if ((used + 1) * 2 > slots.size()) Rehash(std::max<std::size_t>(64, slots.size() * 2));
        Slot& s = Locate(id);
        if (s.id != 0) return {s.value, false};
        s = {id, value};
        ++used;
        return {value, true};
    }
    // The pointer is good until the next Emplace, which may move the table.
    const uint32_t* Find(int32_t id) const {
        const Slot& s = const_cast<IdMap*>(this)->Locate(id);
        return s.id != 0 ? &s.value : nullptr;
    }

  private:
    struct Slot {
        int32_t id = 0;
        uint32_t value = 0;
    };
    // Returns the slot that holds id or else the free one where it belongs. An id of 0 marks a
    // free slot, so it can never be stored; the reader refuses object id 0 before it adds one.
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
        // Each entry is placed anew because its position depends on the size of the table.
        for (const Slot& s : old)
            if (s.id != 0) {
                Locate(s.id) = s;
                ++used;
            }
    }
    std::vector<Slot> slots;
    std::size_t used = 0;
};

// Key texts of one map, to find a repeated key without comparing every pair of keys.
class KeySet {
  public:
    // Empties the set for a map of n keys. With room for at least twice that many, a search is
    // sure to reach a free slot, so no more than n keys may be added before the next Reset.
    void Reset(std::size_t n) {
        std::size_t cap = 16;
        while (cap < n * 2)
            cap *= 2;
        slots.assign(cap, Slot{}); // keeps the capacity of an earlier map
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
        // A flag of its own, because an empty text is a legal key and cannot mark a free slot.
        bool used = false;
    };
    std::vector<Slot> slots;
};

using PayHaveMap = OrderedMap<SaveKey, std::optional<SaveData::PayMap>>;

// What a reference asks its object to be. Dictionaries, arrays and comparers are read straight
// into the place their referrer gave them.
enum class Role : uint8_t { kDictionary, kComparer, kArray, kString };

struct Want {
    Role role;
    MapKind kind;     // dictionaries and arrays
    bool noHash;      // arrays: their dictionary's HashSize is 0
    const char* what; // the referrer's name for it, for messages
    // Untyped; role and kind together say what to cast it to, so they must fit the pointer given
    // here. Null for comparers and strings.
    void* dest;       // a dictionary's std::optional<map>, an array's map
};

// An object referred to before its record (the runtime writes every object after its first
// reference), or a string that later keys may share. Offsets fit 32 bits: Parse refuses anything
// above kMaxFileBytes.
struct Slot {
    Want want;
    int32_t id;
    uint32_t at;   // the first reference; a string's text
    uint32_t size; // a string's text
    // Whether the record has been read. Strings are entered together with their text and so start
    // out true.
    bool defined;
};

constexpr uint32_t kMaxMembers = 14; // SaveData, the widest class of the record
constexpr int kMaxInlineDepth = 3;   // array element > pair > dictionary > comparer
// Keeps short the library list, which is searched from the front at each lookup.
constexpr std::size_t kMaxLibraries = 16;

// Reads the record in one pass. The root comes first and is checked before anything else is
// kept; every other object must be wanted by a reference read before it, and is read straight
// into its place in the result. An object is wanted once (comparers and strings excepted), and
// only from an object already reached, so the graph is a tree and every table is bounded by the
// map limits whatever the file's size. Value types (pairs, pay type keys) stand in place.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : p(bytes.data()), size(bytes.size()) {
        // About what the runtime's files hold per byte; the tables grow past it if need be.
        const std::size_t guess = std::min<std::size_t>(size / 128 + 16, 4096);
        ids.Reserve(guess);
        slots.reserve(guess);
        metaIds.Reserve(32);
        metas.reserve(32);
        members.reserve(128);
    }

    // Checks the header, then takes one top-level record after another until the end record. The
    // first class record must be the root; any later class or array has to answer a reference that
    // was read before it.
    SaveData Read() {
        if (size == 0) Fail(0, "the file is empty");
        if (U8() != kHeader) Fail(0, "not a save file: no stream header");
        rootId = I32();
        I32(); // header id, unused
        const int32_t major = I32(), minor = I32();
        // The version begins at byte 9, after one byte for the record type and four each for the
        // root id and the header id.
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
                if (rootSeen)
                    TopLevelClass(type, at);
                else
                    Root(type, at);
                break;
            case kBinaryArray:
                Array(at);
                break;
            case kMessageEnd:
                // The end record must be the last byte of the file, and each referenced object
                // must have been read by then; only so is the result complete.
                if (pos != size)
                    Fail(pos, std::to_string(size - pos) + " bytes follow the end of the stream");
                if (!rootSeen) Fail(at, "the file holds no root object");
                if (pending != 0) Unresolved();
                return std::move(d);
            default:
                Fail(at, "record type " + std::to_string(type) + " is not allowed here");
            }
        }
    }

  private:
    // --- the byte level
    void Need(std::size_t n) {
        // pos never passes size, so this subtraction cannot wrap, whereas pos + n could for a huge
        // n.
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
        // Copied bytewise because the number can stand at any address, aligned or not.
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
            // The fifth byte supplies bits 28 and up, so only its lowest three fit in 31 bits. The
            // test also refuses a set top bit there, which ends the loop after five bytes at the
            // latest.
            if (i == 4 && b > 0x07) Fail(at, "string length does not fit 31 bits");
            n |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        Need(n);
        // A view into the file, not a copy; pos moves past it only after the checks.
        std::string_view s(reinterpret_cast<const char*>(p + pos), n);
        if (text && !ValidUtf8(s)) Fail(at, "string is not valid UTF-8");
        pos += n;
        return s;
    }
    // Reads a number of items that follow. Each item takes at least one byte, so a number above
    // the bytes left is wrong and is refused before anything is sized by it.
    int32_t Count(const char* what) {
        const std::size_t at = pos;
        const int32_t n = I32();
        if (n < 0 || static_cast<std::size_t>(n) > size - pos)
            Fail(at, std::string(what) + " " + std::to_string(n) + " is negative or exceeds the " +
                         std::to_string(size - pos) + " bytes left");
        return n;
    }

    // --- libraries and class metadata
    void Library(std::size_t at) {
        const int32_t id = I32();
        // The library's name is skipped; only its id matters to later records.
        String();
        if (libraries.size() >= kMaxLibraries) Fail(at, "too many library records");
        for (int32_t known : libraries)
            if (known == id) Fail(at, "library id " + std::to_string(id) + " appears twice");
        libraries.push_back(id);
    }

    // Reads a library id and requires an earlier library record for it. Callers pass the position
    // from before the read, so a message points at the id itself.
    void CheckLibrary(std::size_t at) {
        const int32_t id = I32();
        for (int32_t known : libraries)
            if (known == id) return;
        Fail(at, "library id " + std::to_string(id) + " has no library record before it");
    }

    // A class record up to its values: the object id and the index of its metadata.
    uint32_t ClassHead(uint8_t type, std::size_t at, int depth, int32_t& id) {
        if (depth > kMaxInlineDepth) [[unlikely]]
            Fail(at, "records nested too deeply");
        id = I32();
        if (id == 0) [[unlikely]]
            Fail(at, "object id 0");
        if (type != kClassWithId) return NewClass(type, at, id);
        const std::size_t metaAt = pos;
        const int32_t metaId = I32();
        const uint32_t* meta = metaIds.Find(metaId);
        if (!meta) [[unlikely]]
            NoMetadata(metaId, metaAt);
        return *meta;
    }
    [[noreturn, gnu::noinline, gnu::cold]] void NoMetadata(int32_t metaId, std::size_t at) {
        Fail(at, "class metadata " + std::to_string(metaId) + " refers to no earlier class record");
    }
    // A class record with its own metadata, as the first of each class is.
    [[gnu::noinline]] uint32_t NewClass(uint8_t type, std::size_t at, int32_t id) {
        const uint32_t meta = ClassMetadata(type == kSystemClassWithMembersAndTypes);
        // Only records with a layout of their own enter this table, since those alone can be named
        // by a kClassWithId. Object references have the separate table ids.
        if (!metaIds.Emplace(id, meta).second)
            Fail(at, "object id " + std::to_string(id) + " appears twice");
        return meta;
    }

    // Reads a layout in the three passes the format has: all names, all type bytes, then the
    // details of the types that have any. The members go to the end of the common list, and first
    // remembers where they start.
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
            // kClass is the highest code in use, so everything above it is refused here and the
            // last pass need not deal with it.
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

    // A member declared as a plain object is let through, as its declaration says nothing of the
    // class; CheckDictionary looks at the record itself later.
    static bool IsMap(const Member& m) {
        return m.type == kObject ||
               (m.type == kSystemClass &&
                m.typeName.starts_with("System.Collections.Generic.Dictionary`2[["));
    }

    // --- the root: SaveData's fixed layout
    void Root(uint8_t type, std::size_t at) {
        int32_t id;
        const Meta& meta = metas[ClassHead(type, at, 0, id)];
        // The runtime writes the root first; checking it before anything else is kept means a
        // file of some other content is refused before it can fill the tables.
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
        // Names, positions and types must all match, so a file with a member added, removed or
        // moved is refused and not read in part.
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
        // The destinations point into d, which stays in place until Read hands it out, so records
        // read much later can still fill them.
        ObjectValue({Role::kDictionary, kStrMap, false, "payHave", &d.payHave}, 0);
        d.privacyPolicyAccepted = Boolean("privacyPolicyAccepted");
        d.levelStarts = I32();
        d.totalPlaytime = std::bit_cast<float>(I32());
        for (int32_t* v : {&d.level, &d.currency, &d.totalDig, &d.bones1, &d.bones2, &d.bones3})
            *v = I32();
        ObjectValue({Role::kDictionary, kStrInt, false, "stage", &d.stage}, 0);
        ObjectValue({Role::kDictionary, kStrInt, false, "dinoStand", &d.dinoStand}, 0);
        ObjectValue({Role::kDictionary, kStrInt, false, "employersLevel", &d.employersLevel}, 0);
        ObjectValue({Role::kDictionary, kStrBool, false, "employerBuild", &d.employerBuild}, 0);
    }

    // Only the bytes 0 and 1 are booleans here; any other value points to a damaged or misread
    // file.
    bool Boolean(const char* name) {
        const std::size_t at = pos;
        const uint8_t b = U8();
        if (b > 1) Fail(at, "boolean " + Quote(name) + " is " + std::to_string(b));
        return b != 0;
    }

    // --- references
    // A value that must be an object of the wanted role: a reference, null (false) or a record
    // in place (as the runtime's reader allows).
    bool ObjectValue(const Want& want, int depth) {
        for (;;) {
            const std::size_t at = pos;
            const uint8_t type = U8();
            switch (type) {
            case kObjectNull:
                return false;
            case kMemberReference:
                Refer(I32(), want, at);
                return true;
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: {
                int32_t id;
                const uint32_t meta = ClassHead(type, at, depth + 1, id);
                ClassBody(want, meta, at, depth + 1);
                return true;
            }
            case kObjectString:
                Fail(at, "a string stands where an object belongs");
            case kLibrary: // a library may precede the record that first needs it
                Library(at);
                // The library record is not the value itself, so the loop goes on to the next
                // record.
                continue;
            default:
                Fail(at, "record type " + std::to_string(type) + " is not allowed as a value");
            }
        }
    }

    void Refer(int32_t id, const Want& want, std::size_t at) {
        if (id == 0)
            Fail(at, std::string(want.what) + " refers to object 0, which the file does not hold");
        // The index given to the table is the one the push_back below will fill, so the two must
        // stay together.
        const auto [index, fresh] = ids.Emplace(id, static_cast<uint32_t>(slots.size()));
        if (fresh) {
            slots.push_back({want, id, static_cast<uint32_t>(at), 0, false});
            ++pending;
            return;
        }
        const Role held = slots[index].want.role;
        // A repeated comparer reference needs no new slot, because a comparer has no content to
        // store. A second reference to a dictionary or an array would have two places to fill and
        // is refused.
        if (held == Role::kComparer && want.role == Role::kComparer) return; // one per key type
        Fail(at, Mismatch(want, held));
    }

    // Why an object wanted in one role cannot stand in another.
    static std::string Mismatch(const Want& want, Role held) {
        const std::string what = want.what;
        if (held == want.role) return what + " is used twice";
        if (want.role == Role::kArray) return what + " entries are not an array of pairs";
        if (held == Role::kArray || held == Role::kString) return what + " is not a class";
        return what + (want.role == Role::kComparer ? " comparer is a dictionary"
                                                    : " is a comparer, not a dictionary");
    }

    [[noreturn]] void Unresolved() {
        // Slots stand in the order of first reference, so the message names the earliest one that
        // was never answered.
        for (const Slot& s : slots)
            if (!s.defined)
                Fail(s.at, std::string(s.want.what) + " refers to object " + std::to_string(s.id) +
                               ", which the file does not hold");
        Fail(pos, "an object is missing");
    }

    // The slot of an object record read at the top level, now defined.
    Want Claim(int32_t id, std::size_t at, Role found) {
        const uint32_t* index = ids.Find(id);
        if (!index)
            Fail(at, "object " + std::to_string(id) + " comes before anything refers to it");
        Slot& s = slots[*index];
        if (s.defined) Fail(at, "object id " + std::to_string(id) + " appears twice");
        // A class record arrives here as kDictionary before anyone knows whether it is a comparer;
        // ClassBody then goes by the role that was wanted.
        if (found != s.want.role && !(found == Role::kDictionary && s.want.role == Role::kComparer))
            Fail(at, Mismatch(s.want, found));
        s.defined = true;
        --pending;
        return s.want;
    }

    void TopLevelClass(uint8_t type, std::size_t at) {
        int32_t id;
        const uint32_t meta = ClassHead(type, at, 0, id);
        ClassBody(Claim(id, at, Role::kDictionary), meta, at, 0);
    }

    void ClassBody(const Want& want, uint32_t meta, std::size_t at, int depth) {
        if (want.role == Role::kComparer) return Comparer(want, meta, at);
        // Reached when a class record stands in place where an array was wanted.
        if (want.role != Role::kDictionary) Fail(at, Mismatch(want, Role::kDictionary));
        Dictionary(want, meta, at, depth);
    }

    // --- dictionaries
    void Comparer(const Want& want, uint32_t meta, std::size_t at) {
        Meta& m = metas[meta];
        const std::string_view n = m.name;
        const bool known =
            (m.verified & kVerifiedComparer) ||
            n.starts_with("System.Collections.Generic.GenericEqualityComparer`1[[") ||
            n.starts_with("System.Collections.Generic.EnumEqualityComparer`1[[") ||
            n.starts_with("System.Collections.Generic.ObjectEqualityComparer`1[[");
        if (!m.system || m.count != 0 || !known)
            Fail(at,
                 std::string(want.what) + " uses comparer " + Quote(n) + ", not the default one");
        m.verified |= kVerifiedComparer;
    }

    void CheckDictionary(Meta& m, const char* what, std::size_t at) {
        if (!m.system || !m.name.starts_with("System.Collections.Generic.Dictionary`2[["))
            Fail(at, std::string(what) + " is class " + Quote(m.name) + ", not a dictionary");
        static constexpr std::string_view kNames[] = {"Version", "Comparer", "HashSize",
                                                      "KeyValuePairs"};
        if (m.count != 3 && m.count != 4)
            Fail(at, std::string(what) + " has " + std::to_string(m.count) +
                         " members, not a dictionary's 3 or 4");
        for (uint32_t i = 0; i < m.count; ++i) {
            const Member& mem = members[m.first + i];
            // Version and HashSize, at 0 and 2, are numbers; Comparer and KeyValuePairs, at 1 and
            // 3, are objects. The last may be missing, which makes a count of 3.
            const bool prim = i == 0 || i == 2;
            const bool ok = prim ? (mem.type == kPrimitive && mem.prim == kInt32)
                                 : (mem.type == kSystemClass || mem.type == kObject);
            if (mem.name != kNames[i] || !ok)
                Fail(at, std::string(what) + " member " + Quote(mem.name) +
                             " is not the dictionary's " + Quote(kNames[i]));
        }
        m.verified |= kVerifiedDictionary;
    }

    // The map a dictionary of this kind fills, created in its place.
    static void* Emplace(MapKind kind, void* dest) {
        // Creates the map at once, so a dictionary without entries ends up as an empty map and not
        // as an absent one. Each cast must agree with the pointer that was put into the Want for
        // this kind.
        switch (kind) {
        case kStrMap:
            return &static_cast<std::optional<PayHaveMap>*>(dest)->emplace();
        case kStrInt:
            return &static_cast<std::optional<SaveData::IntMap>*>(dest)->emplace();
        case kStrBool:
            return &static_cast<std::optional<SaveData::BoolMap>*>(dest)->emplace();
        default:
            return &static_cast<std::optional<SaveData::PayMap>*>(dest)->emplace();
        }
    }

    // Reads the values in member order: Version, Comparer, HashSize and, if the layout has it, the
    // entries. Usually the entries are only a reference here, and Array fills the map later.
    void Dictionary(const Want& want, uint32_t meta, std::size_t at, int depth) {
        if (!(metas[meta].verified & kVerifiedDictionary))
            CheckDictionary(metas[meta], want.what, at);
        // Taken before the members are read, since a class record among them can move metas.
        const bool hasEntries = metas[meta].count == 4;
        void* map = Emplace(want.kind, want.dest);
        I32(); // Version: no meaning for the content
        // The result is ignored, so a null comparer is accepted as well.
        ObjectValue({Role::kComparer, want.kind, false, want.what, nullptr}, depth);
        const std::size_t hashAt = pos;
        const int32_t hashSize = I32();
        if (hashSize < 0) Fail(hashAt, std::string(want.what) + " has a negative HashSize");
        // HashSize and entries have to agree. A HashSize of 0 is passed on as noHash, and Array
        // then refuses a length above 0; a HashSize above 0 without an array is refused just
        // below.
        const bool entries =
            hasEntries &&
            ObjectValue({Role::kArray, want.kind, hashSize == 0, want.what, map}, depth);
        if (!entries && hashSize != 0)
            Fail(at, std::string(want.what) + " has HashSize " + std::to_string(hashSize) +
                         " but no entries array");
    }

    // --- entries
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
        // Entries are pair records, nine bytes at the least.
        if (static_cast<std::size_t>(length) > (size - pos) / 5)
            Fail(lengthAt, "array length " + std::to_string(length) + " exceeds what the " +
                               std::to_string(size - pos) + " bytes left can hold");
        const Want want = Claim(id, at, Role::kArray);
        if (!elemName.starts_with("System.Collections.Generic.KeyValuePair`2[["))
            Fail(at, std::string(want.what) + " entries are not an array of pairs");
        if (length > 0 && want.noHash)
            Fail(at, std::string(want.what) + " has entries but HashSize 0");
        const auto n = static_cast<uint32_t>(length);
        switch (want.kind) {
        // The pointer is the map that Dictionary created when it read the reference to this array.
        case kStrMap:
            return PayHave(*static_cast<PayHaveMap*>(want.dest), n);
        case kStrInt:
            return StringMap(*static_cast<SaveData::IntMap*>(want.dest), n, kStrInt, want.what);
        case kStrBool:
            return StringMap(*static_cast<SaveData::BoolMap*>(want.dest), n, kStrBool, want.what);
        default:
            return PayMap(*static_cast<SaveData::PayMap*>(want.dest), n);
        }
    }

    // One entry: a key/value pair record in place, read up to its key. Checks the layout
    // against the map's kind once per metadata record.
    void PairHead(MapKind kind, const char* what) {
        for (;;) {
            const std::size_t at = pos;
            const uint8_t type = U8();
            switch (type) {
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: {
                int32_t id;
                // Pairs have depth 1, below the array. Their own id is read but not entered in
                // ids, so nothing can refer to a pair.
                Meta& m = metas[ClassHead(type, at, 1, id)];
                // One bit per kind, because a layout that suits one kind of map would be wrong for
                // another even if it comes under the same id.
                if (!(m.verified & (1u << kind))) CheckPair(m, kind, what, at);
                return;
            }
            case kObjectNull:
                Fail(at, "a dictionary entry is null");
            case kLibrary:
                Library(at);
                continue;
            case kMemberReference:
                Fail(at, std::string(what) + " entry is not written in place");
            default:
                Fail(at, "record type " + std::to_string(type) + " is not allowed as a value");
            }
        }
    }

    // Goes by the number, names and types of the members and not by the name of the class.
    void CheckPair(Meta& m, MapKind kind, const char* what, std::size_t at) {
        if (m.count != 2) Fail(at, std::string(what) + " entry is not a key/value pair");
        const Member& key = members[m.first];
        const Member& value = members[m.first + 1];
        const bool keyOk = kind == kPayInt ? (key.type == kClass && key.typeName == kPayTypeClass)
                                           : key.type == kString;
        // 0 stands for a value that is itself a map and so must be declared as an object.
        const uint8_t prim = kind == kStrMap ? 0 : kind == kStrBool ? kBoolean : kInt32;
        const bool valueOk = prim ? (value.type == kPrimitive && value.prim == prim)
                                  : (value.type == kSystemClass || value.type == kObject);
        if (key.name != "key" || value.name != "value" || !keyOk || !valueOk)
            Fail(at, std::string(what) + " entries have the wrong key or value type");
        m.verified |= static_cast<uint16_t>(1u << kind);
    }

    // A string key, new or shared with an earlier one; keys must be distinct within a map, as
    // the runtime's dictionary refuses a repeated Add.
    std::string_view Key(const char* what) {
        for (;;) {
            const std::size_t at = pos;
            const uint8_t type = U8();
            std::string_view text;
            switch (type) {
            case kObjectString: {
                const int32_t id = I32();
                text = String(true);
                if (id == 0) Fail(at, "object id 0");
                const auto [index, fresh] = ids.Emplace(id, static_cast<uint32_t>(slots.size()));
                if (!fresh) {
                    const Slot& s = slots[index];
                    if (s.defined) Fail(at, "object id " + std::to_string(id) + " appears twice");
                    Fail(at, Mismatch(s.want, Role::kString));
                }
                // The text has just been read and ends at pos, so its start is pos minus its
                // length. Keeping the offset and size lets a later key share the text without a
                // copy.
                slots.push_back({{Role::kString, kStrInt, false, what, nullptr},
                                 id,
                                 static_cast<uint32_t>(pos - text.size()),
                                 static_cast<uint32_t>(text.size()),
                                 true});
                break;
            }
            case kMemberReference: {
                const int32_t id = I32();
                const uint32_t* index = ids.Find(id);
                // Unlike other objects, a key's string must already have been read, since the text
                // is needed now to look for repeats.
                if (!index || !slots[*index].defined)
                    Fail(at, std::string(what) + " key refers to object " + std::to_string(id) +
                                 ", which the file does not hold before it");
                if (slots[*index].want.role != Role::kString)
                    Fail(at, std::string(what) + " key is not a string");
                const Slot& s = slots[*index];
                text = {reinterpret_cast<const char*>(p) + s.at, s.size};
                break;
            }
            case kObjectNull:
                Fail(at, std::string(what) + " has a null key");
            case kLibrary:
                Library(at);
                continue;
            default:
                Fail(at, std::string(what) + " key is not a string");
            }
            // Both ways to a text meet here, so a key repeated through a reference is caught like
            // one written out twice.
            if (!keys.Add(text)) Fail(at, std::string(what) + " has key " + Quote(text) + " twice");
            return text;
        }
    }

    template <class V>
    void StringMap(OrderedMap<std::string, V>& map, uint32_t n, MapKind kind, const char* what) {
        map.Reserve(n);
        // Must come before the first Key of this map: it forgets the keys of the previous map and
        // makes room for n new ones.
        keys.Reset(n);
        for (uint32_t i = 0; i < n; ++i) {
            // Entry layout, key and value are read in the order they have in the file. Key has
            // already refused a repeat when the new entry is added.
            PairHead(kind, what);
            V& value = map.AppendNew(std::string(Key(what)));
            if constexpr (std::is_same_v<V, bool>)
                value = Boolean("value");
            else
                value = I32();
        }
    }

    void PayHave(PayHaveMap& map, uint32_t n) {
        // Reserved in full, so the inner maps' places stay put while later records fill them.
        map.Reserve(n);
        keys.Reset(n);
        for (uint32_t i = 0; i < n; ++i) {
            PairHead(kStrMap, "payHave");
            std::optional<SaveData::PayMap>& inner = map.AppendNew(SaveKey(Key("payHave")));
            // The inner dictionary is mostly read much later, through the address of inner kept in
            // its slot. A null leaves the entry in the map with no inner map.
            ObjectValue({Role::kDictionary, kPayInt, false, "a payHave entry", &inner}, 1);
        }
    }

    void PayMap(SaveData::PayMap& map, uint32_t n) {
        map.Reserve(n);
        // One bit per pay type seen. Key 2 sets bit 2, so seen becomes 4, and a second key 2 finds
        // it set. PayKey lets only 0 to 3 through, which keeps the shift in range.
        unsigned seen = 0;
        for (uint32_t i = 0; i < n; ++i) {
            PairHead(kPayInt, "a payHave entry");
            const PayType key = PayKey();
            // On a repeat, the error points 4 bytes back, at the Int32 of the key that was just
            // read.
            if (seen & (1u << static_cast<int32_t>(key)))
                Fail(pos - 4, "a payHave entry repeats a pay type");
            seen |= 1u << static_cast<int32_t>(key);
            map.AppendNew(key, I32());
        }
    }

    // A pay type key: a PayType record in place (a value type, as the runtime writes it).
    PayType PayKey() {
        for (;;) {
            const std::size_t at = pos;
            const uint8_t type = U8();
            switch (type) {
            case kClassWithId:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes: {
                int32_t id;
                Meta& km = metas[ClassHead(type, at, 2, id)];
                // The layout is checked once for each metadata record; keys that reuse it go
                // straight to their number.
                if (!(km.verified & kVerifiedPayType)) {
                    if (km.name != kPayTypeClass || km.system || km.count != 1 ||
                        members[km.first].name != "value__" ||
                        members[km.first].type != kPrimitive || members[km.first].prim != kInt32)
                        Fail(at, "a pay type key is not a " + std::string(kPayTypeClass));
                    km.verified |= kVerifiedPayType;
                }
                const std::size_t rawAt = pos;
                const int32_t raw = I32();
                // Checked before the cast, so no value outside the four kinds gets into the record
                // or into the shift in PayMap.
                if (raw < 0 || raw > 3)
                    Fail(rawAt, "pay type " + std::to_string(raw) + " is not a known kind");
                return static_cast<PayType>(raw);
            }
            case kObjectNull:
                Fail(at, "a payHave entry has a null key");
            case kLibrary:
                Library(at);
                continue;
            default:
                Fail(at, "a pay type key is not written in place");
            }
        }
    }

    const uint8_t* p;
    std::size_t size;
    // The next byte to read, never above size.
    std::size_t pos = 0;
    int32_t rootId = 0;
    bool rootSeen = false;
    std::size_t pending = 0; // slots wanted and not yet read
    // Filled in place through addresses kept in slots, so the reader must not be moved or copied
    // during a read.
    SaveData d;
    KeySet keys;
    std::vector<int32_t> libraries;
    std::vector<Member> members;
    std::vector<Meta> metas;
    IdMap metaIds; // ids of the class records that carry metadata
    IdMap ids;     // referred objects and strings, into slots
    std::vector<Slot> slots;
};
} // namespace

// Returns the first reason why the record cannot be saved, or an empty text if there is none. The
// limits mirror those the reader enforces, so that a file written after this check is not refused
// for its entries.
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
            // A pay type without a name counts as unknown.
            for (const auto& [type, value] : *inner)
                if (PayTypeName(type).empty())
                    return "payHave entry " + Quote(key) + " has unknown pay type " +
                           std::to_string(static_cast<int32_t>(type));
        }
    return {};
}

// Returns an empty text on success. On failure out is left empty, so a refused record never leaves
// bytes that might be stored.
std::string SerializeChecked(const SaveData& d, std::vector<uint8_t>& out) {
    out.clear();
    if (std::string why = CheckWritable(d); !why.empty()) return why;
    SerializeTo(d, out);
    // The size is only known once the record has been written, so this limit is checked
    // afterwards.
    if (out.size() <= kMaxFileBytes) return {};
    const std::string why = "the record takes " + std::to_string(out.size()) + " bytes; at most " +
                            std::to_string(kMaxFileBytes) + " can be saved";
    out.clear();
    return why;
}

// Makes no checks of its own; SerializeChecked is the way in for a record that may break the
// limits.
void SerializeTo(const SaveData& d, std::vector<uint8_t>& out) {
    // Counts all entries that have string keys; inner payHave maps are left out, as their keys are
    // pay types. This must not come out too low, because the writer's string table has a fixed
    // size based on it.
    const std::size_t keys = SizeOf(d.payHave) + SizeOf(d.stage) + SizeOf(d.dinoStand) +
                             SizeOf(d.employersLevel) + SizeOf(d.employerBuild);
    const Templates& t = GameTemplates();
    // Roughly what each entry takes once the class records are out of the way; a payHave entry
    // adds a dictionary and an array, whose element type name is written every time.
    const std::size_t guess =
        8192 + keys * 64 + SizeOf(d.payHave) * (t.arrayTail[kPayInt].size() + 96);
    Writer(out, t, keys, guess).Write(d);
}

std::vector<uint8_t> Serialize(const SaveData& d) {
    std::vector<uint8_t> out;
    SerializeTo(d, out);
    return out;
}

std::string ParseError::Describe() const {
    char at[48];
    // Gives the offset in decimal and hexadecimal: 26 reads "at byte 26 (0x1A): ".
    std::snprintf(at, sizeof at, "at byte %zu (0x%zX): ", offset, offset);
    return at + message;
}

// The single place where the reader's exceptions are caught, so a bad file comes back as an error
// with its offset. What had been read up to then is dropped with the reader, and record is not
// set.
ParseResult Parse(std::span<const uint8_t> bytes) {
    ParseResult result;
    // Must come first: the slots keep offsets in 32 bits and rely on this limit.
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
