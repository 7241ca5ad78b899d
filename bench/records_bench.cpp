// The records file shared: starts during another program's renames; a start without the
// file in an empty folder and beside records.gph.bak; and, timed from a game that saves
// now and then as a finished game does, one save alone and with a second game saving the
// same file over and over.
// Usage: records_bench FOLDER [starts] [saves]
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "records_file.h"
#include "records_table.h"

using records::RecordsTable;
using Clock = std::chrono::steady_clock;

namespace {

void Enter(RecordsTable& t, int moves) {
    if (records::Qualifies(t, 1, moves)) records::PutLast(t, 1, "Bench", static_cast<std::uint16_t>(moves));
    records::SortSize(t, 1);
}

// Replaces the file by rename for ever, as a sync tool does.
pid_t StartRenamer(const std::string& folder, const std::string& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const RecordsTable t = records::FreshTable();
        const std::string temp = folder + "/records.gph.part";
        for (;;) {
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (::write(fd, t.Bytes(), records::RecordsFileSize) < 0) ::_exit(1);
            ::close(fd);
            ::rename(temp.c_str(), path.c_str());
        }
    }
    return pid;
}

// A second game saving a finished game's records over and over.
pid_t StartContender(const std::string& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        records::RecordsFile file(path);
        RecordsTable t = records::FreshTable();
        file.Load(t);
        for (int i = 1;; ++i) {
            Enter(t, i % 300);
            file.Save(t);
        }
    }
    return pid;
}

double MedianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The waiting game: a save now and then (a game's end), each timed, while the contender
// (if any) saves without a pause.
std::vector<double> TimeSaves(const std::string& path, int saves) {
    records::RecordsFile file(path);
    RecordsTable t = records::FreshTable();
    file.Load(t);
    std::vector<double> ms;
    for (int i = 0; i < saves; ++i) {
        Enter(t, 1 + i % 250);
        const auto start = Clock::now();
        if (!file.Save(t)) std::printf("  save %d failed\n", i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ::usleep(5000);
    }
    return ms;
}

// A start (the load) and its first save, the file missing, `starts` times.
void TimeMissing(const std::string& folder, int starts, std::vector<double>& load, std::vector<double>& save) {
    const std::string path = folder + "/records.gph";
    for (int i = 0; i < starts; ++i) {
        ::unlink(path.c_str());
        records::RecordsFile file(path);
        RecordsTable t = records::FreshTable();
        auto start = Clock::now();
        file.Load(t);
        load.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        file.Save(t);
        save.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    ::unlink(path.c_str());
}

void CompareMissing(const std::string& folder, int starts) {
    const std::string empty = folder + "/empty", beside = folder + "/beside";
    ::mkdir(empty.c_str(), 0755);
    ::mkdir(beside.c_str(), 0755);
    const std::string backup = beside + "/records.gph.bak";
    const int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const RecordsTable t = records::FreshTable();
    if (fd < 0 || ::write(fd, t.Bytes(), records::RecordsFileSize) < 0) std::printf("  cannot write %s\n", backup.c_str());
    ::close(fd);
    std::vector<double> emptyLoad, emptySave, besideLoad, besideSave;
    TimeMissing(empty, starts, emptyLoad, emptySave);
    TimeMissing(beside, starts, besideLoad, besideSave);
    std::printf("start without the file: load median %.3f ms in an empty folder, %.3f ms beside records.gph.bak; "
                "first save %.3f ms and %.3f ms; %d starts each\n",
                MedianMs(emptyLoad), MedianMs(besideLoad), MedianMs(emptySave), MedianMs(besideSave), starts);
    ::unlink(backup.c_str());
    ::rmdir(empty.c_str());
    ::rmdir(beside.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: records_bench FOLDER [starts] [saves]\n");
        return 2;
    }
    const std::string folder = argv[1], path = folder + "/records.gph";
    const int starts = argc > 2 ? std::atoi(argv[2]) : 4000;
    const int saves = argc > 3 ? std::atoi(argv[3]) : 200;
    ::unlink(path.c_str());
    if (!records::SaveRecords(records::FreshTable(), path)) {
        std::printf("cannot save in %s\n", folder.c_str());
        return 1;
    }

    const pid_t renamer = StartRenamer(folder, path);
    int missed = 0, refused = 0, saveFailed = 0;
    for (int i = 0; i < starts; ++i) {
        records::RecordsFile file(path);
        RecordsTable t = records::FreshTable();
        if (!file.Load(t)) ++missed;
        if (file.KeptAsFound()) ++refused;
        if (i % 10 == 0 && !file.Save(t)) ++saveFailed;  // a save now and then, mid-renames
    }
    ::kill(renamer, SIGKILL);
    ::waitpid(renamer, nullptr, 0);
    std::printf("starts during renames: %d; missed the file %d, refused every save %d; "
                "saves tried %d, failed %d\n",
                starts, missed, refused, (starts + 9) / 10, saveFailed);

    CompareMissing(folder, saves);

    ::unlink(path.c_str());
    const std::vector<double> alone = TimeSaves(path, saves);
    const pid_t contender = StartContender(path);
    const std::vector<double> contended = TimeSaves(path, saves);
    ::kill(contender, SIGKILL);
    ::waitpid(contender, nullptr, 0);
    std::printf("the waiting game's save: median %.3f ms alone (slowest %.3f ms), %.3f ms with a second game "
                "saving the same file in a loop (slowest %.3f ms), %d saves each\n",
                MedianMs(alone), *std::max_element(alone.begin(), alone.end()), MedianMs(contended),
                *std::max_element(contended.begin(), contended.end()), saves);
    return 0;
}
