// Saving under duress: killed mid-save, and two players saving in turn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <random>
#include <thread>

#include "byte_path.h"
#include "records_file.h"
#include "records_table.h"

namespace {

records::RecordsTable Filled(std::uint8_t b) {
    records::RecordsTable t;
    std::memset(&t, b, sizeof t);
    return t;
}

QByteArray Bytes(const records::RecordsTable& t) {
    return QByteArray(reinterpret_cast<const char*>(t.Bytes()), records::RecordsFileSize);
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two hours old: a leftover that no save in progress can still be writing.
void Age(const QString& path) {
    const timespec times[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// A child that saves two tables in turn, for ever.
pid_t StartSaver(const QString& path, std::uint8_t a, std::uint8_t b) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const records::RecordsTable tables[2] = {Filled(a), Filled(b)};
        for (unsigned i = 0;; ++i) records::SaveRecords(tables[i % 2], B(path));
    }
    return pid;
}

}  // namespace

// Killed at random moments while saving over and over, the file is always one of the
// two tables whole. A kill between naming the new file and renaming it may leave that
// one file; once it is old, the next save removes it, so none pile up.
TEST(RecordsFaults, KilledWhileSavingLeavesAWholeTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("records.gph");
    ASSERT_TRUE(records::SaveRecords(Filled(0x11), B(path)));
    const QByteArray a = Bytes(Filled(0x11)), b = Bytes(Filled(0x22));
    std::mt19937 rng(7);
    int kills = 0;
    int leftovers = 0;
    const QRegularExpression tempName(QStringLiteral("^records\\.gph\\.prygunets-[0-9a-f]{16}\\.tmp$"));
    for (int round = 0; round < 220; ++round) {
        const pid_t pid = StartSaver(path, 0x11, 0x22);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 3000));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;
        const QByteArray now = ReadAll(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeOne(QStringLiteral("records.gph"));
        // Only temporary files of killed saves, and never more than a couple waiting for the next save.
        for (const QString& name : left) ASSERT_TRUE(tempName.match(name).hasMatch()) << name.toStdString();
        ASSERT_LE(left.size(), 2) << "round " << round;
        if (!left.isEmpty()) ++leftovers;
        for (const QString& name : left) Age(dir.filePath(name));
    }
    EXPECT_GE(kills, 200);
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) Age(dir.filePath(name));
    ASSERT_TRUE(records::SaveRecords(Filled(0x11), B(path)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"records.gph"});
    std::printf("%d of the kills left a named file for the next save to remove\n", leftovers);
    std::printf("survived %d kills mid-save\n", kills);
}

// Two instances saving in turn: a reader always finds one of their tables whole.
TEST(RecordsFaults, TwoSaversNeverMixTables) {
    QTemporaryDir dir;
    const QString path = dir.filePath("records.gph");
    ASSERT_TRUE(records::SaveRecords(Filled(0x33), B(path)));
    const QByteArray tables[] = {Bytes(Filled(0x33)), Bytes(Filled(0x44)), Bytes(Filled(0x55)), Bytes(Filled(0x66))};
    const pid_t one = StartSaver(path, 0x33, 0x44);
    const pid_t two = StartSaver(path, 0x55, 0x66);
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    int reads = 0, bad = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        const QByteArray now = ReadAll(path);
        ++reads;
        if (std::find(std::begin(tables), std::end(tables), now) == std::end(tables)) ++bad;
    }
    ::kill(one, SIGKILL);
    ::kill(two, SIGKILL);
    ::waitpid(one, nullptr, 0);
    ::waitpid(two, nullptr, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 100);
}
