/*
 * Holds the save reader and writer against files written by the runtime itself, both by content
 * and byte by byte. The round trips feed Serialize's bytes back to Parse, so they find losses on
 * either side but rely on the samples to show that the layout is right. The damage tests change a
 * few bytes of a good sample and expect a refusal with a fitting message, or a record that still
 * round trips. Hard-coded offsets belong to the present samples and have to move with them.
 */
#include "shell/save/Nrbf.h"
#include "shell/save/SaveJson.h"
#include "tests/save/SaveFixtures.h"
#include <bit>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace Corvanth {
namespace {

using save::Parse;
using save::Serialize;
using namespace savetest;

const char* const kSamples[] = {"empty", "fresh-game", "late-game"};

SaveData ParseOrFail(const std::vector<uint8_t>& bytes) {
    save::ParseResult r = Parse(bytes);
    EXPECT_TRUE(r) << r.error.Describe();
    return r ? *r.record : SaveData{};
}

TEST(Nrbf, RuntimeSamplesReadToTheirContent) {
    for (const std::string name : kSamples) {
        const SaveData want = LoadSampleContent(name);
        for (const std::string& file : {name + ".nrbf", name + ".game.nrbf"}) {
            SCOPED_TRACE(file);
            const SaveData got = ParseOrFail(Sample(file));
            EXPECT_EQ(Sorted(got), Sorted(want));
            // Compared as bits because float equality would take -0.0 for 0.0.
            EXPECT_EQ(std::bit_cast<uint32_t>(got.totalPlaytime),
                      std::bit_cast<uint32_t>(want.totalPlaytime));
        }
    }
}

// The strongest check of the writer: the runtime's own bytes for the same content, whichever
// library name the sample was written under.
TEST(Nrbf, WritesTheRuntimesBytes) {
    for (const std::string name : kSamples) {
        const std::vector<uint8_t> runtime = Sample(name + ".game.nrbf");
        for (const std::string& file : {name + ".nrbf", name + ".game.nrbf"}) {
            SCOPED_TRACE(file);
            const std::vector<uint8_t> ours = Serialize(ParseOrFail(Sample(file)));
            // The sizes must agree before std::mismatch runs, since it walks runtime for as many
            // bytes as ours has.
            ASSERT_EQ(ours.size(), runtime.size());
            const auto diff = std::mismatch(ours.begin(), ours.end(), runtime.begin());
            EXPECT_TRUE(diff.first == ours.end())
                << "first difference at byte " << (diff.first - ours.begin());
        }
    }
}

// The runtime's other empty shape: a map filled and emptied again keeps its buckets and an
// empty entry array. The file was written by the runtime from data/edge.json.
TEST(Nrbf, ReadsMapsThatWereFilledThenEmptied) {
    const std::filesystem::path data =
        std::filesystem::path(BONEPIT_FIXTURES_DIR).parent_path() / "save" / "data";
    const std::vector<uint8_t> json = ReadBytes(data / "edge.json");
    const save::RecordResult want = save::FromJsonText(std::string(json.begin(), json.end()));
    ASSERT_TRUE(want) << want.error;
    const SaveData got = ParseOrFail(ReadBytes(data / "edge-emptied.game.nrbf"));
    EXPECT_EQ(got, *want.record);
    // A map emptied again is present with no entries, which is different from a map that is
    // absent.
    ASSERT_TRUE(got.dinoStand);
    EXPECT_TRUE(got.dinoStand->empty());
}

TEST(Nrbf, RoundTripsRecords) {
    std::vector<SaveData> records = {SaveData{}, ParseOrFail(Sample("fresh-game.game.nrbf")),
                                     ParseOrFail(Sample("late-game.game.nrbf")), EdgeRecord()};
    // Here the five maps are present with no entries, a state that has to survive apart from that
    // of an absent map.
    SaveData emptied;
    emptied.payHave.emplace();
    emptied.stage.emplace();
    emptied.dinoStand.emplace();
    emptied.employersLevel.emplace();
    emptied.employerBuild.emplace();
    records.push_back(emptied);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(ParseOrFail(Serialize(records[i])), records[i]);
    }
}

TEST(Nrbf, KeepsFloatBits) {
    for (uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x7F7FFFFFu, 0x7F800000u,
                          0xFF800000u, 0x7FC00001u, 0x15AE43FDu}) {
        SaveData d;
        d.totalPlaytime = std::bit_cast<float>(bits);
        // 0x7FC00001 is a NaN, which equals nothing, and 0x80000000 is negative zero, which equals
        // zero, so comparing floats would give wrong verdicts.
        EXPECT_EQ(std::bit_cast<uint32_t>(ParseOrFail(Serialize(d)).totalPlaytime), bits);
    }
}

TEST(Nrbf, SharesKeyTextsAcrossMaps) {
    SaveData d;
    d.employersLevel.emplace();
    d.employerBuild.emplace();
    (*d.employersLevel)["Digger 1"] = 3;
    (*d.employerBuild)["Digger 1"] = true;
    const std::vector<uint8_t> bytes = Serialize(d);
    const std::string text(bytes.begin(), bytes.end());
    // The same position from both ends means that one map refers back to the text stored for the
    // other.
    EXPECT_EQ(text.find("Digger 1"), text.rfind("Digger 1")) << "the name is written twice";
    EXPECT_EQ(ParseOrFail(bytes), d);
}

TEST(Nrbf, RefusesEveryTruncation) {
    for (const char* name : {"empty.game.nrbf", "fresh-game.game.nrbf"}) {
        const std::vector<uint8_t> full = Sample(name);
        for (std::size_t n = 0; n < full.size(); ++n) {
            // The span ends at n, so the reader sees a file that stops there; the offset it
            // reports may be at most n.
            const save::ParseResult r = Parse(std::span(full.data(), n));
            ASSERT_FALSE(r) << name << " cut to " << n << " bytes was accepted";
            ASSERT_LE(r.error.offset, n);
            ASSERT_FALSE(r.error.message.empty());
        }
    }
}

// Whatever one damaged byte does, the reader either refuses it or returns a record that is
// itself writable and reads back the same.
TEST(Nrbf, SurvivesDamagedBytes) {
    const std::vector<uint8_t> good = Sample("fresh-game.game.nrbf");
    const std::function<uint8_t(uint8_t)> damage[] = {[](uint8_t) { return uint8_t{0xFF}; },
                                                      [](uint8_t b) { return uint8_t(b ^ 0x01); }};
    int accepted = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (const auto& f : damage) {
            std::vector<uint8_t> bad = good;
            bad[i] = f(bad[i]);
            // A byte that is already 0xFF is not changed by the first function, and the untouched
            // file would count as accepted.
            if (bad[i] == good[i]) continue;
            const save::ParseResult r = Parse(bad);
            if (!r) {
                ASSERT_LE(r.error.offset, bad.size());
                continue;
            }
            ++accepted;
            const SaveData& d = *r.record;
            if (std::isnan(d.totalPlaytime)) continue; // NaN never compares equal
            ASSERT_EQ(ParseOrFail(Serialize(d)), d) << "byte " << i;
        }
    }
    // Value bytes (counts, ids of strings, text) legitimately change content without breaking
    // the layout; a reader refusing everything would be wrong too.
    EXPECT_GT(accepted, 100);
}

// Gives the offset of the first match. The text has to be there: a miss records a failure and
// returns the size, which is no valid index.
std::size_t Find(const std::vector<uint8_t>& bytes, std::string_view text) {
    const auto it = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(it, bytes.end()) << text;
    return static_cast<std::size_t>(it - bytes.begin());
}

// Overwrites four bytes in the host's byte order, which has to be little-endian to match the file;
// at + 4 must not pass the end.
void PutI32(std::vector<uint8_t>& b, std::size_t at, int32_t v) {
    std::memcpy(&b[at], &v, 4);
}

struct Damage {
    const char* what;
    const char* sample;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* message; // expected in the error
};

// Offsets below are those of the sample dumps (FORMAT.md and the *.dump.txt files).
TEST(Nrbf, RefusesLayoutFaults) {
    // The damage keeps the layout around it readable, so that the error names the rule that was
    // broken. In the first case the class name has 17 characters, so + 16 is its last letter and
    // the name changes at the same length.
    const Damage cases[] = {
        {"another class", "fresh-game", [](auto& b) { b[Find(b, "Corvanth.SaveData") + 16] = 'b'; },
         "root object is class \"Corvanth.SaveDatb\"; expected class Corvanth.SaveData"},
        {"the right name as a runtime class", "fresh-game", [](auto& b) { b[0x5B] = 4; },
         "runtime class \"Corvanth.SaveData\" (no library); expected class Corvanth.SaveData"},
        {"bytes after the end", "fresh-game", [](auto& b) { b.push_back(0); }, "follow the end"},
        {"members swapped", "fresh-game",
         [](auto& b) {
             // Names are stored after a length byte, here 6. The literal is split because the b of
             // bones1 would otherwise be read as another hex digit of the escape. With the length
             // byte at 0, the digit sits at + 6.
             const std::size_t one = Find(b, "\x06"
                                             "bones1"),
                               two = Find(b, "\x06"
                                             "bones2");
             b[one + 6] = '2';
             b[two + 6] = '1';
         },
         "member 7"},
        {"stream version", "fresh-game", [](auto& b) { PutI32(b, 9, 2); }, "version"},
        {"HashSize 0 with entries", "fresh-game", [](auto& b) { PutI32(b, 0x0D7A, 0); },
         "HashSize 0"},
        {"a map holding itself", "fresh-game", [](auto& b) { PutI32(b, 0x12A6, 3); }, "used twice"},
        {"a map entry pointing at an array", "fresh-game", [](auto& b) { PutI32(b, 0x12A6, 6); },
         "not a class"},
        {"one map in two members", "late-game", [](auto& b) { PutI32(b, 0x0692, 4); },
         "used twice"},
        {"an array longer than the file", "fresh-game",
         [](auto& b) { PutI32(b, 0x0E2A, 0x7FFFFFFF); }, "exceeds"},
        {"a reference to nothing", "fresh-game",
         [](auto& b) { // dinoStand, null in the sample
             // The null took one byte, while a reference is type 9 plus a four-byte id, so four
             // bytes go in: E7 03 00 00 is 0x3E7, or 999.
             b[0x0690] = 9;
             b.insert(b.begin() + 0x0691, {0xE7, 0x03, 0, 0});
         },
         "dinoStand refers to object 999, which the file does not hold"},
        {"an object before its reference", "fresh-game",
         [](auto& b) { PutI32(b, 0x068C, 999); }, // stage's map is left unreferenced
         "object 4 comes before anything refers to it"},
        {"null members folded into one record", "fresh-game", [](auto& b) { b[0x0690] = 0x0D; },
         "record type 13"},
        {"a key twice", "fresh-game",
         [](auto& b) {
             // Both keys have 16 characters, so one can overwrite the other without touching its
             // length byte.
             const std::string_view dup = "onIqEf7E0b6AkmDe";
             std::copy(dup.begin(), dup.end(), b.begin() + Find(b, "ca8fh1BZc5wdJ8id"));
         },
         "twice"},
        {"an unknown pay type", "fresh-game", [](auto& b) { PutI32(b, 0x1B08, 7); },
         "not a known kind"},
        {"a key that is not UTF-8", "fresh-game",
         [](auto& b) { b[Find(b, "pgcNIUZmyYv7vPoK")] = 0xFF; }, "UTF-8"},
        {"an unknown record", "fresh-game", [](auto& b) { b[0x0D83] = 0x2A; }, "record type 42"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = Sample(std::string(c.sample) + ".game.nrbf");
        c.apply(bytes);
        const save::ParseResult r = Parse(bytes);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.Describe();
    }
}

// Variants the runtime itself accepts, and reads to the same content.
TEST(Nrbf, AcceptsWhatTheRuntimeAccepts) {
    const std::vector<uint8_t> good = Sample("fresh-game.game.nrbf");
    const SaveData want = ParseOrFail(good);
    const std::function<void(std::vector<uint8_t>&)> variants[] = {
        // Comparer written as null: the default one is meant.
        [](auto& b) {
            // The reference took five bytes, a type and a four-byte id; null is the single type
            // byte 0x0A, so the four id bytes at 0x0ACF to 0x0AD2 go.
            b[0x0ACE] = 0x0A;
            b.erase(b.begin() + 0x0ACF, b.begin() + 0x0AD3);
        },
        // Version and HashSize carry no content.
        [](auto& b) {
            // HashSize becomes 1 and not 0, as 0 on a map with entries is refused.
            PutI32(b, 0x0ACA, 12345);
            PutI32(b, 0x0AD3, 1);
        },
        // payHave typed Object rather than its dictionary class.
        [](auto& b) {
            // Skips the length byte 0x0D and the 13 letters of the last member name, which lands
            // on the type byte of the first member, payHave.
            const std::size_t types = Find(b, "\x0D"
                                              "employerBuild") +
                                      14;
            ASSERT_EQ(b[types], 3);
            b[types] = 2;
            const std::size_t info = types + 14; // payHave's class name, now not written
            // The length takes two bytes here, seven bits each with the low ones first: 0x81 0x02
            // would be 1 + 256 = 257.
            const std::size_t length = (b[info] & 0x7F) | (b[info + 1] << 7);
            b.erase(b.begin() + info, b.begin() + info + 2 + length);
        },
    };
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        SCOPED_TRACE("variant " + std::to_string(i));
        std::vector<uint8_t> bytes = good;
        variants[i](bytes);
        EXPECT_EQ(ParseOrFail(bytes), want);
    }
}

TEST(Nrbf, RefusesOversizedMaps) {
    SaveData d;
    d.stage.emplace();
    // Runs up to and including the limit, so the map holds one entry too many until the Remove
    // below.
    for (std::size_t i = 0; i <= save::kMaxMapEntries; ++i)
        (*d.stage)[std::to_string(i)] = 1;
    EXPECT_NE(save::CheckWritable(d), "");
    // Serialize writes the map regardless of what CheckWritable says, which lets the reader's own
    // limit be tested.
    const save::ParseResult r = Parse(Serialize(d));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.message.find("at most"), std::string::npos) << r.error.Describe();
    d.stage->Remove("0");
    EXPECT_EQ(save::CheckWritable(d), "");
}

} // namespace
} // namespace Corvanth
