// records.gph: the 2040-byte records table as one block, no header.
#pragma once

#include <QString>

#include "records_table.h"

namespace records {

inline const QString DefaultRecordsPath = QStringLiteral("records.gph");

// Reads the file's first 2040 bytes over the start of `table`; a shorter file
// overwrites only what it holds. A file that is missing, not a regular file, or
// has no write permission bit (the read-only mark) is not read and the table is
// left as it was. Returns whether anything was read.
bool LoadRecords(RecordsTable& table, const QString& path = DefaultRecordsPath);

// Replaces the file atomically with the table: the new one is written and synced
// beside it, then renamed over it, so the old file stays whole unless the new one
// is complete. A symlink is followed and its target replaced. A
// read-only file, a path that is no regular file, or a folder without write
// permission bits is never written. Returns false on any failure.
bool SaveRecords(const RecordsTable& table, const QString& path = DefaultRecordsPath);

}  // namespace records
