// The records table: six boards × ten scorers, kept byte for byte as the
// records file holds them, so that a read followed by a write changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

inline constexpr int SizeCount = 6;      // boards 5, 7, 9, 11, 13, 15
inline constexpr int EntriesPerSize = 10;
inline constexpr int NameCapacity = 30;  // name bytes in one entry

// One scorer, exactly as stored: length byte, 30 name bytes, a gap byte and a
// little-endian 16-bit move count. Bytes past the length carry no meaning but
// are kept as they stand.
struct TRecordEntry {
    std::uint8_t NameLen;
    std::uint8_t Name[NameCapacity];
    std::uint8_t Gap;
    std::uint8_t MovesLE[2];

    std::uint16_t Moves() const {
        return static_cast<std::uint16_t>(MovesLE[0] | (MovesLE[1] << 8));
    }
    void SetMoves(std::uint16_t moves) {
        MovesLE[0] = static_cast<std::uint8_t>(moves & 0xFF);
        MovesLE[1] = static_cast<std::uint8_t>(moves >> 8);
    }
    // The name's Windows-1251 bytes. A length byte above 30 is never allowed to
    // reach past the entry's own name field.
    std::string NameBytes() const;
    // Writes the length byte and the first 30 bytes of `cp1251` at most; the rest
    // of the field and the gap keep their old bytes.
    void SetName(std::string_view cp1251);
};
static_assert(sizeof(TRecordEntry) == 34, "a records entry is 34 bytes on disk");
static_assert(alignof(TRecordEntry) == 1, "entries are packed");

struct RecordsTable {
    // [SizeIndex - 1][entry - 1]
    TRecordEntry Entries[SizeCount][EntriesPerSize];

    // 1-based, as the game counts them.
    TRecordEntry& At(int sizeIndex, int entry) { return Entries[sizeIndex - 1][entry - 1]; }
    const TRecordEntry& At(int sizeIndex, int entry) const { return Entries[sizeIndex - 1][entry - 1]; }

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this); }
};
inline constexpr std::size_t RecordsFileSize = 2040;
static_assert(sizeof(RecordsTable) == RecordsFileSize, "the records file is one 2040-byte block");

// "Игрок" in Windows-1251.
inline constexpr std::string_view DefaultName = "\xC8\xE3\xF0\xEE\xEA";

// Writes only the length byte, the five name bytes and the move count.
void SetDefault(TRecordEntry& entry);
// All 60 entries to the default.
void SetDefaults(RecordsTable& table);
// The start-up state: every byte zero, then the defaults.
RecordsTable FreshTable();

// The rules' own insertion, shared by the end of a game and by a save that merges
// another game's file: a score enters only when it beats the tenth entry (strictly,
// unsigned); it takes the tenth place, the rest of that name field and the gap keep
// their bytes.
bool Qualifies(const RecordsTable& table, int sizeIndex, std::int64_t score);
void PutLast(RecordsTable& table, int sizeIndex, std::string_view cp1251, std::uint16_t moves);
// An exchange sort, unstable on purpose: this is the order players have always seen.
void SortSize(RecordsTable& table, int sizeIndex);

}  // namespace records
