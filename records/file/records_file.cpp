// The records file's policy: what a load, a save, a re-read and a Clear do with the file
// and with this run's changes. The system calls are in posix.cpp, the bounds of every
// wait in retry.h.
#include "records_file.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "data_folder.h"
#include "folder_lock.h"
#include "open_locked.h"
#include "posix.h"
#include "retry.h"
#include "write_file.h"

namespace records {

using namespace detail;

RecordsFile::RecordsFile(std::string path, bool createFolder) : path_(std::move(path)), createFolder_(createFolder) {}

bool RecordsFile::Load(RecordsTable& table) {
    std::string bytes;
    switch (ReadLocked(path_, bytes)) {
        case Read::Missing:
            state_ = State::Missing;
            merge_.Loaded(nullptr, table);
            return false;
        case Read::Refused: state_ = State::KeptAsFound; return false;
        case Read::Failed:
            state_ = State::Unread;
            merge_.NotRead(table);
            return false;
        case Read::File: break;
    }
    std::memcpy(table.Bytes(), bytes.data(), std::min(bytes.size(), RecordsFileSize));
    state_ = State::Read;
    merge_.Loaded(&bytes, table);
    return true;
}

bool RecordsFile::Refresh(RecordsTable& table) {
    if (state_ == State::KeptAsFound || state_ == State::NotLoaded) return false;
    std::string bytes;
    const Read r = ReadLocked(path_, bytes);
    if (r != Read::File && r != Read::Missing) return false;
    merge_.Reread(table, r == Read::File ? &bytes : nullptr);
    state_ = r == Read::File ? State::Read : State::Missing;
    return true;
}

void RecordsFile::Clear(RecordsTable& table) {
    Refresh(table);
    merge_.Clear(table);
}

bool RecordsFile::Save(RecordsTable& table) {
    if (state_ == State::KeptAsFound) return false;
    merge_.NoteAdditions(table);
    if (createFolder_ && !MakeFolders(SplitPath(path_).first)) return false;
    Retry taken(Replaced);
    // Destroyed after each Opened below, that is once the lock is let go.
    struct Released {
        ~Released() { NoteReleased(); }
    } released;
    for (;;) {
        const Opened o = OpenLocked(path_, LOCK_EX);
        if (o.kind == Opened::Refused || o.kind == Opened::Unreadable) return false;
        std::string now;
        // A file that cannot be read whole now is not replaced.
        if (o.kind == Opened::File && !ReadAll(o.fd.get(), now, RecordsFileSize + 1)) return false;
        const RecordsTable result = merge_.Merged(table, o.kind == Opened::File ? &now : nullptr);
        // In the data folder, root's new file belongs to the folder's owner, like the folders.
        struct stat folder {};
        const bool giveAway = createFolder_ && IsRoot() && o.kind == Opened::Missing &&
                              ::fstat(o.target.folder.get(), &folder) == 0 && folder.st_uid != 0;
        switch (Write(o, result, now, giveAway ? &folder : nullptr)) {
            case Written::NameTaken:  // another game made the file first: merge with it
                if (taken.Again(true)) continue;
                return false;
            case Written::Unsure: merge_.MaybeWritten(result); return false;
            case Written::Failed: return false;
            case Written::Done: break;
        }
        table = result;
        merge_.Written(result);
        if (state_ != State::NotLoaded) state_ = State::Read;
        return true;
    }
}

bool LoadRecords(RecordsTable& table, const std::string& path) { return RecordsFile(path).Load(table); }

bool SaveRecords(const RecordsTable& table, const std::string& path) {
    RecordsTable copy = table;
    return RecordsFile(path).Save(copy);
}

}  // namespace records
