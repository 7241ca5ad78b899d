// records.gph in the current folder, as a game's start and end use it.
//   save_records_here             saves the default table; exit code 0 when saved
//   save_records_here add NAME N  loads the file, enters NAME with N moves on 5 x 5 as
//                                 a finished game does, and saves; prints whether it
//                                 loaded, exit code 0 when saved
//   save_records_here add NAME N K  the same, then K saves in all, each printed as saved
//                                 or failed; exit code 0 when the last one saved
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records_file.h"

int main(int argc, char** argv) {
    records::RecordsFile file;
    records::RecordsTable table = records::FreshTable();
    if (argc >= 4 && std::strcmp(argv[1], "add") == 0) {
        std::puts(file.Load(table) ? "loaded" : "not loaded");
        const long moves = std::strtol(argv[3], nullptr, 10);
        if (records::Qualifies(table, 1, moves))
            records::PutLast(table, 1, argv[2], static_cast<std::uint16_t>(moves));
        records::SortSize(table, 1);
    }
    const long saves = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 0;
    for (long i = 1; i < saves; ++i) std::puts(file.Save(table) ? "saved" : "failed");
    if (saves == 0) return file.Save(table) ? 0 : 1;
    const bool saved = file.Save(table);
    std::puts(saved ? "saved" : "failed");
    return saved ? 0 : 1;
}
