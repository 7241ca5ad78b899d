// The merge of one run's changes with what other games wrote, as sequences of loads,
// games, Clears, saves that fail and saves of other games over one file held in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "records_merge.h"
#include "records_table.h"

using records::RecordsTable;

namespace {

std::string Bytes(const RecordsTable& t) { return std::string(reinterpret_cast<const char*>(t.Bytes()), 2040); }

// A finished game's entry, as the rules make it.
void Enter(RecordsTable& t, int size, const std::string& name, int moves) {
    if (records::Qualifies(t, size, moves)) records::PutLast(t, size, name, static_cast<std::uint16_t>(moves));
    records::SortSize(t, size);
}

std::string Names(const RecordsTable& t, int size) {
    std::string out;
    for (int k = 1; k <= records::EntriesPerSize; ++k)
        if (t.At(size, k).Moves() != 0) out += t.At(size, k).NameBytes() + ":" + std::to_string(t.At(size, k).Moves()) + " ";
    return out;
}

// The file: its bytes, or none.
struct Disk {
    std::optional<std::string> bytes;
    const std::string* Now() const { return bytes ? &*bytes : nullptr; }
    RecordsTable Table() const {
        RecordsTable t = records::FreshTable();
        if (bytes) std::memcpy(t.Bytes(), bytes->data(), bytes->size());
        return t;
    }
};

// One game's table and merge, driven as the file code drives them.
struct Player {
    RecordsTable table = records::FreshTable();
    records::RecordsMerge merge;
};

enum Op {
    Load,        // reads the file at start-up
    NotRead,     // start-up could not read it
    Add,         // a finished game, judged against the game's table
    Reread,      // the file read again before judging a game
    Clear,       // Clear, pressed
    Save,        // saved
    Failed,      // a save that wrote nothing
    Unsure,      // a save that wrote the file but reported failure
    UnsureLost,  // a save that reported failure, its write never reached the file
};

struct Step {
    int player;
    Op op;
    const char* name = "";
    int moves = 0;
};

void Play(Disk& disk, std::vector<Player>& players, const Step& s) {
    Player& p = players[static_cast<std::size_t>(s.player)];
    switch (s.op) {
        case Load:
            p.table = disk.Table();
            p.merge.Loaded(disk.Now(), p.table);
            break;
        case NotRead: p.merge.NotRead(p.table); break;
        case Add: Enter(p.table, 1, s.name, s.moves); break;
        case Reread: p.merge.Reread(p.table, disk.Now()); break;
        case Clear: p.merge.Clear(p.table); break;
        case Failed: p.merge.NoteAdditions(p.table); break;
        case Save:
        case Unsure:
        case UnsureLost: {
            p.merge.NoteAdditions(p.table);
            const RecordsTable result = p.merge.Merged(p.table, disk.Now());
            if (s.op != UnsureLost) disk.bytes = Bytes(result);
            if (s.op == Save) {
                p.merge.Written(result);
                p.table = result;
            } else {
                p.merge.MaybeWritten(result);
            }
            break;
        }
    }
}

RecordsTable Seeded(std::vector<std::pair<const char*, int>> entries) {
    RecordsTable t = records::FreshTable();
    for (auto [name, moves] : entries) Enter(t, 1, name, moves);
    return t;
}

}  // namespace

TEST(RecordsMerge, SequencesOfGamesOverOneFile) {
    const RecordsTable tenScores = Seeded({{"P11", 11}, {"P12", 12}, {"P13", 13}, {"P14", 14}, {"P15", 15},
                                           {"P16", 16}, {"P17", 17}, {"P18", 18}, {"P19", 19}, {"P20", 20}});
    const RecordsTable old = Seeded({{"Old", 20}});
    const RecordsTable none = records::FreshTable();
    struct Case {
        const char* what;
        const RecordsTable* start;  // null: no file
        std::vector<Step> steps;
        const char* file;  // 5 × 5 of the file at the end
    } cases[] = {
        {"one game: its own table", &old, {{0, Load}, {0, Add, "Alice", 7}, {0, Save}}, "Old:20 Alice:7 "},
        {"no file at start", nullptr, {{0, Load}, {0, Add, "Alice", 7}, {0, Save}}, "Alice:7 "},
        {"two games add", &old,
         {{0, Load}, {1, Load}, {0, Add, "Alice", 9}, {0, Save}, {1, Add, "Bob", 8}, {1, Save}, {0, Add, "Ann", 3}, {0, Save}},
         "Old:20 Alice:9 Bob:8 Ann:3 "},
        {"identical entries from two games stay two", &none,
         {{0, Load}, {1, Load}, {0, Add, "Same", 5}, {0, Save}, {1, Add, "Same", 5}, {1, Save}, {0, Save}, {1, Save}},
         "Same:5 Same:5 "},
        {"a score after another game's Clear is judged against the cleared file", &tenScores,
         {{0, Load}, {1, Load}, {0, Clear}, {0, Save}, {1, Reread}, {1, Add, "Bob", 4}, {1, Save}}, "Bob:4 "},
        {"a Clear that failed to save clears only what was there when pressed", &old,
         {{0, Load}, {1, Load}, {0, Clear}, {0, Failed}, {0, Failed}, {1, Add, "Bob", 7}, {1, Save}, {0, Save}},
         "Bob:7 "},
        {"a Clear clears what another game saved before it, not what came after", &none,
         {{0, Load}, {1, Load}, {1, Add, "Bravo", 50}, {1, Save}, {0, Add, "Before", 9}, {0, Reread}, {0, Clear},
          {0, Add, "After", 3}, {0, Save}},
         "After:3 "},
        {"another game's record made before the Clear but saved after it stays", &old,
         {{0, Load}, {1, Load}, {1, Add, "Bravo", 40}, {0, Clear}, {0, Save}, {1, Save}}, "Bravo:40 "},
        {"two failed Clears, then another game's record", &old,
         {{0, Load}, {0, Clear}, {0, Failed}, {0, Add, "Gone", 3}, {0, Clear}, {0, Failed}, {1, Load},
          {1, Add, "Bob", 8}, {1, Save}, {0, Save}},
         "Bob:8 "},
        {"a save that wrote but failed is not written twice", &old,
         {{0, Load}, {0, Add, "Alice", 7}, {0, Unsure}, {0, Save}, {0, Add, "Ann", 2}, {0, Save}}, "Old:20 Alice:7 Ann:2 "},
        {"a save that failed before its write reached the file", &old,
         {{0, Load}, {0, Add, "Alice", 7}, {0, UnsureLost}, {0, Save}}, "Old:20 Alice:7 "},
        {"a failed save, then another game's, then the failed one's next", &old,
         {{0, Load}, {1, Load}, {0, Add, "Alice", 9}, {0, Failed}, {1, Add, "Bob", 8}, {1, Save}, {0, Reread},
          {0, Add, "Ann", 1}, {0, Save}},
         "Old:20 Alice:9 Bob:8 Ann:1 "},
        {"a file not read at start: every save merges", &old,
         {{0, NotRead}, {0, Add, "Alice", 7}, {0, Save}, {1, Load}, {1, Add, "Bob", 5}, {1, Save}, {0, Add, "Ann", 2},
          {0, Save}},
         "Old:20 Alice:7 Bob:5 Ann:2 "},
        {"a Clear of a file never read clears all of it", &old,
         {{0, NotRead}, {0, Clear}, {0, Add, "After", 3}, {0, Save}}, "After:3 "},
        {"merged entries still have to qualify", &tenScores,
         {{0, Load}, {1, Load}, {0, Add, "Alice", 30}, {0, Save}, {1, Add, "Bob", 12}, {1, Save}},
         "Alice:30 P20:20 P19:19 P18:18 P17:17 P16:16 P15:15 P14:14 P13:13 P12:12 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk;
        if (c.start) disk.bytes = Bytes(*c.start);
        std::vector<Player> players(2);
        for (const Step& s : c.steps) Play(disk, players, s);
        EXPECT_EQ(Names(disk.Table(), 1), c.file);
    }
}

// With one game the bytes written are exactly the rules' table, whatever its leftover
// bytes; a merge with another game's write goes through the rules too.
TEST(RecordsMerge, OneGameWritesTheRulesTableByteForByte) {
    RecordsTable start;
    std::memset(start.Bytes(), 0x5A, sizeof start);
    for (int s = 1; s <= records::SizeCount; ++s)
        for (int k = 1; k <= records::EntriesPerSize; ++k) start.At(s, k).SetMoves(static_cast<std::uint16_t>(100 - k));
    Disk disk;
    disk.bytes = Bytes(start);
    std::vector<Player> players(1);
    Play(disk, players, {0, Load});
    RecordsTable rules = start;
    Enter(rules, 3, "Long name of thirty characters", 95);
    Enter(players[0].table, 3, "Long name of thirty characters", 95);
    Play(disk, players, {0, Save});
    EXPECT_EQ(*disk.bytes, Bytes(rules));
    records::SetDefaults(rules);
    Play(disk, players, {0, Clear});
    Play(disk, players, {0, Save});
    EXPECT_EQ(*disk.bytes, Bytes(rules)) << "a Clear nobody else saw writes the defaults over the old bytes";
}
