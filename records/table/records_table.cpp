/*
 * Reads and writes single entries, fills default tables and ranks new scores. An insertion runs
 * Qualifies, PutLast, then SortSize, since Qualifies looks only at the tenth entry and relies on
 * it being the lowest.
 */
#include "records_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace records {

std::string TRecordEntry::NameBytes() const {
    const std::size_t len = std::min<std::size_t>(NameLen, NameCapacity);
    return std::string(reinterpret_cast<const char*>(Name), len);
}

void TRecordEntry::SetName(std::string_view cp1251) {
    // Capped before the cast to a byte, where a length of 300 would wrap to 44.
    const std::size_t len = std::min<std::size_t>(cp1251.size(), NameCapacity);
    NameLen = static_cast<std::uint8_t>(len);
    std::memcpy(Name, cp1251.data(), len);
}

void SetDefault(TRecordEntry& entry) {
    entry.SetName(DefaultName);
    entry.SetMoves(0);
}

void SetDefaults(RecordsTable& table) {
    for (auto& size : table.Entries)
        for (auto& entry : size) SetDefault(entry);
}

RecordsTable FreshTable() {
    RecordsTable table;
    std::memset(&table, 0, sizeof table);
    SetDefaults(table);
    return table;
}

bool Qualifies(const RecordsTable& table, int sizeIndex, std::int64_t score) {
    return static_cast<std::int64_t>(table.At(sizeIndex, EntriesPerSize).Moves()) < score;
}

// Overwrites the tenth entry without comparing scores.
void PutLast(RecordsTable& table, int sizeIndex, std::string_view cp1251, std::uint16_t moves) {
    TRecordEntry& last = table.At(sizeIndex, EntriesPerSize);
    last.SetName(cp1251);
    last.SetMoves(moves);
}

// Sorts by moves, highest first, swapping whole entries. Ties can change order: 5a, 5b, 9 becomes
// 9, 5b, 5a.
void SortSize(RecordsTable& table, int sizeIndex) {
    for (int i = 1; i <= EntriesPerSize; ++i)
        for (int j = i; j <= EntriesPerSize; ++j)
            if (table.At(sizeIndex, i).Moves() < table.At(sizeIndex, j).Moves())
                std::swap(table.At(sizeIndex, i), table.At(sizeIndex, j));
}

}  // namespace records
