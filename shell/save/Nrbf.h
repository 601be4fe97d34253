#pragma once
#include "shell/SaveData.h"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The save file codec. The file is the binary object stream the original .NET build wrote for
// SaveData, so saves move between builds in both directions. Writing reproduces the runtime's
// bytes for the same content (same id numbering, record order and metadata reuse); reading
// treats the stream as untrusted data and accepts only the records this one record needs, in
// the runtime's order: the root first, every other object after its first reference.
namespace Corvanth::save {

// The library every game type name refers to.
inline constexpr std::string_view kGameLibrary =
    "Corvanth.Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The limits of a save, one set for both sides: the reader refuses a file beyond them, and the
// writer refuses (and the store does not write) a record that would be. A real record is about
// 30 KB with a few dozen entries per map, so both lie far above any game.
inline constexpr std::size_t kMaxMapEntries = 10000;                // per map
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20; // the whole file

// Why a record cannot be written so that this reader takes it back, or empty when it can. The
// byte limit is only known once serialised; SerializeChecked checks everything.
std::string CheckWritable(const SaveData& data);

// Serialises into out (cleared first, capacity reused) and returns empty, or returns why the
// reader would refuse the result (a limit is exceeded; out then holds nothing to write).
std::string SerializeChecked(const SaveData& data, std::vector<uint8_t>& out);

// Equal key texts are written once and referenced afterwards (employer names are shared by
// the two employer maps, as the runtime writes an interned name). An empty map is written in
// the never-filled shape (no entry array).
std::vector<uint8_t> Serialize(const SaveData& data);
// Same, into out (cleared first), reusing its capacity.
void SerializeTo(const SaveData& data, std::vector<uint8_t>& out);

struct ParseError {
    std::size_t offset = 0; // byte offset of the offending record or value
    std::string message;
    // "at byte N (0xN): message"
    std::string Describe() const;
};

struct ParseResult {
    std::optional<SaveData> record;
    ParseError error; // meaningful only without a record
    explicit operator bool() const { return record.has_value(); }
};

ParseResult Parse(std::span<const uint8_t> bytes);

} // namespace Corvanth::save
