/*
 * Keeps names within their 30-byte field on reading and writing, and builds the default table from
 * those setters.
 */
#include "records_table.h"

#include <algorithm>
#include <cstring>

namespace records {

std::string TRecordEntry::NameBytes() const {
    // A stored length of 200 still reads only 30 bytes.
    const std::size_t len = std::min<std::size_t>(NameLen, NameCapacity);
    return std::string(reinterpret_cast<const char*>(Name), len);
}

void TRecordEntry::SetName(std::string_view cp1251) {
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
    // Needed first: the defaults leave name tails and gaps unwritten, and those bytes go to the
    // file too.
    std::memset(&table, 0, sizeof table);
    SetDefaults(table);
    return table;
}

}  // namespace records
