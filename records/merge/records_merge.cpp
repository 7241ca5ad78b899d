#include "records_merge.h"

#include <algorithm>
#include <cstring>

namespace records {

namespace {

std::string BytesOf(const RecordsTable& table) {
    return std::string(reinterpret_cast<const char*>(table.Bytes()), RecordsFileSize);
}

// A default entry only fills a place: it is nobody's record.
bool IsFiller(const TRecordEntry& e) { return e.Moves() == 0 && e.NameBytes() == DefaultName; }

// The same record, whatever the bytes past its name: a merge writes a name over another
// entry's leftovers.
bool SameRecord(const TRecordEntry& a, const TRecordEntry& b) {
    return a.Moves() == b.Moves() && a.NameBytes() == b.NameBytes();
}

// Takes each of `cleared`'s records out of the size once, moves the rest up and fills
// the end with defaults.
void ClearSize(RecordsTable& table, const RecordsTable& cleared, int s) {
    bool hit[EntriesPerSize] = {};
    for (int k = 1; k <= EntriesPerSize; ++k) {
        const TRecordEntry& gone = cleared.At(s, k);
        if (IsFiller(gone)) continue;
        for (int j = 1; j <= EntriesPerSize; ++j) {
            if (!hit[j - 1] && SameRecord(table.At(s, j), gone)) {
                hit[j - 1] = true;
                break;
            }
        }
    }
    TRecordEntry kept[EntriesPerSize], dropped[EntriesPerSize];
    int keptCount = 0, droppedCount = 0;
    for (int j = 1; j <= EntriesPerSize; ++j) {
        if (hit[j - 1]) {
            dropped[droppedCount] = table.At(s, j);
            SetDefault(dropped[droppedCount++]);
        } else {
            kept[keptCount++] = table.At(s, j);
        }
    }
    std::copy(dropped, dropped + droppedCount, kept + keptCount);
    std::copy(kept, kept + EntriesPerSize, table.Entries[s - 1]);
}

}  // namespace

void RecordsMerge::Loaded(const std::string* bytes, const RecordsTable& table) {
    started_ = true;
    unknown_ = false;
    base_ = bytes ? Base {false, *bytes} : Base {};
    maybe_.reset();
    seen_ = table;
    changes_.clear();
}

void RecordsMerge::NotRead(const RecordsTable& table) {
    started_ = true;
    unknown_ = true;
    base_ = Base {};
    maybe_.reset();
    seen_ = table;
    changes_.clear();
}

void RecordsMerge::NoteAdditions(const RecordsTable& table) {
    for (int s = 1; s <= SizeCount; ++s) {
        bool used[EntriesPerSize] = {};
        for (int k = 1; k <= EntriesPerSize; ++k) {
            const TRecordEntry& e = table.At(s, k);
            bool found = false;
            for (int j = 1; j <= EntriesPerSize && !found; ++j) {
                if (!used[j - 1] && std::memcmp(&seen_.At(s, j), &e, sizeof e) == 0) found = used[j - 1] = true;
            }
            if (!found) changes_.push_back(Change {s, e, false, {}});
        }
    }
    seen_ = table;
}

void RecordsMerge::Clear(RecordsTable& table) {
    NoteAdditions(table);
    // What the file held as this run last saw it is cleared; where this run never could
    // read it, all of it.
    Change clear;
    clear.all = unknown_;
    clear.cleared = FreshTable();
    const Base& known = maybe_ ? *maybe_ : base_;
    if (!known.missing) std::memcpy(clear.cleared.Bytes(), known.bytes.data(), std::min(known.bytes.size(), RecordsFileSize));
    // This run's additions not yet written go with the Clear; earlier Clears still wait
    // to be applied. (After a save that may have written them, they stay, to be replayed
    // and cleared.)
    if (!maybe_) std::erase_if(changes_, [](const Change& c) { return c.sizeIndex != 0; });
    changes_.push_back(clear);
    SetDefaults(table);
    seen_ = table;
}

bool RecordsMerge::Matches(const Base& base, const std::string* now) const {
    return now ? (!base.missing && *now == base.bytes) : base.missing;
}

RecordsTable RecordsMerge::Merged(const RecordsTable& table, const std::string* now) const {
    // Nobody else wrote since this run last read or wrote the file: the table as it is,
    // byte for byte.
    if (!started_ || (!unknown_ && Matches(base_, now))) return table;
    if (maybe_ && Matches(*maybe_, now)) return Replayed(table, now, maybeUpTo_);
    return Replayed(table, now, 0);
}

// The file as a load would take it, then this run's changes from `from` on, in order.
RecordsTable RecordsMerge::Replayed(const RecordsTable& table, const std::string* now, std::size_t from) const {
    RecordsTable merged = table;
    SetDefaults(merged);
    if (now) std::memcpy(merged.Bytes(), now->data(), std::min(now->size(), RecordsFileSize));
    for (std::size_t i = from; i < changes_.size(); ++i) {
        const Change& c = changes_[i];
        if (c.sizeIndex == 0) {
            if (c.all) SetDefaults(merged);
            for (int s = 1; s <= SizeCount && !c.all; ++s) ClearSize(merged, c.cleared, s);
            continue;
        }
        if (Qualifies(merged, c.sizeIndex, c.entry.Moves()))
            PutLast(merged, c.sizeIndex, c.entry.NameBytes(), c.entry.Moves());
        SortSize(merged, c.sizeIndex);
    }
    return merged;
}

void RecordsMerge::Written(const RecordsTable& table) {
    unknown_ = false;
    base_ = Base {false, BytesOf(table)};
    maybe_.reset();
    seen_ = table;
    changes_.clear();
}

void RecordsMerge::MaybeWritten(const RecordsTable& table) {
    maybe_ = Base {false, BytesOf(table)};
    maybeUpTo_ = changes_.size();
}

void RecordsMerge::Reread(RecordsTable& table, const std::string* now) {
    NoteAdditions(table);
    table = Merged(table, now);
    if (started_) Rebase(now, maybe_ && Matches(*maybe_, now) ? maybeUpTo_ : 0);
    seen_ = table;
}

// The file now holds `now` and the first `consumed` changes.
void RecordsMerge::Rebase(const std::string* now, std::size_t consumed) {
    unknown_ = false;
    base_ = now ? Base {false, *now} : Base {};
    maybe_.reset();
    changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(consumed));
}

}  // namespace records
