// Several games over one records file: their saves merge, a load during another
// program's rename still finds the file, an in-place rewrite is never read half done,
// and what the file carries besides its bytes stays with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "byte_path.h"
#include "lock_holder.h"
#include "records_file.h"
#include "records_table.h"

using records::RecordsTable;

namespace {

QByteArray ReadAll(const std::string& path) {
    QFile f(QFile::decodeName(path.c_str()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Bytes(const RecordsTable& t) {
    return QByteArray(reinterpret_cast<const char*>(t.Bytes()), records::RecordsFileSize);
}

// A finished game's entry, as the rules make it.
void Enter(RecordsTable& t, int size, const char* name, int moves) {
    if (records::Qualifies(t, size, moves)) records::PutLast(t, size, name, static_cast<std::uint16_t>(moves));
    records::SortSize(t, size);
}

std::string Names(const RecordsTable& t, int size) {
    std::string out;
    for (int k = 1; k <= records::EntriesPerSize; ++k) {
        if (t.At(size, k).Moves() == 0) break;
        out += t.At(size, k).NameBytes() + ":" + std::to_string(t.At(size, k).Moves()) + " ";
    }
    return out;
}

struct Game {
    records::RecordsFile file;
    RecordsTable table = records::FreshTable();
    explicit Game(const std::string& path) : file(path) { file.Load(table); }
};

struct Shared : ::testing::Test {
    QTemporaryDir dir;
    std::string path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = B(dir.filePath("records.gph"));
    }
};

}  // namespace

// A and B start over one file; each save keeps what the other wrote meanwhile, and the
// saver's table becomes what the file holds.
TEST_F(Shared, TwoGamesMergeTheirRecords) {
    struct Case {
        const char* what;
        bool fileAtStart;
    } cases[] = {{"file there at start", true}, {"no file at start", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(path.c_str());
        if (c.fileAtStart) {
            RecordsTable t = records::FreshTable();
            Enter(t, 1, "Old", 5);
            ASSERT_TRUE(records::SaveRecords(t, path));
        }
        Game a(path), b(path);
        Enter(a.table, 1, "Alpha", 20);
        ASSERT_TRUE(a.file.Save(a.table));
        Enter(b.table, 1, "Bravo", 10);
        Enter(b.table, 3, "Bravo", 7);
        ASSERT_TRUE(b.file.Save(b.table));
        const std::string old = c.fileAtStart ? "Old:5 " : "";
        EXPECT_EQ(Names(b.table, 1), "Alpha:20 Bravo:10 " + old);
        EXPECT_EQ(Names(b.table, 3), "Bravo:7 ");
        EXPECT_EQ(ReadAll(path), Bytes(b.table));
        // A's next save (its records window shown again) keeps B's too.
        Enter(a.table, 1, "Alpha", 15);
        ASSERT_TRUE(a.file.Save(a.table));
        EXPECT_EQ(Names(a.table, 1), "Alpha:20 Alpha:15 Bravo:10 " + old);
        EXPECT_EQ(Names(a.table, 3), "Bravo:7 ");
    }
}

// Four games saving at the same moments, each entering its own records one by one:
// every save waits for the others' and merges with what they wrote, so none is lost.
TEST_F(Shared, GamesSavingAtOnceLoseNothing) {
    ASSERT_TRUE(records::SaveRecords(records::FreshTable(), path));
    constexpr int games = 4;
    pid_t pids[games];
    for (int g = 0; g < games; ++g) {
        pids[g] = ::fork();
        ASSERT_GE(pids[g], 0);
        if (pids[g] == 0) {
            Game game(path);
            for (int k = 1; k <= records::EntriesPerSize; ++k) {
                Enter(game.table, g + 1, "Racer", k);
                if (!game.file.Save(game.table)) ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    RecordsTable t = records::FreshTable();
    ASSERT_TRUE(records::LoadRecords(t, path));
    for (int g = 1; g <= games; ++g)
        EXPECT_EQ(Names(t, g), "Racer:10 Racer:9 Racer:8 Racer:7 Racer:6 Racer:5 Racer:4 Racer:3 Racer:2 Racer:1 ")
            << "size " << g;
}

// A merged entry goes through the rules: one that no longer beats the tenth is dropped.
TEST_F(Shared, MergedEntriesStillHaveToQualify) {
    Game a(path), b(path);
    for (int i = 0; i < 10; ++i) Enter(a.table, 2, "Alpha", 30 + i);
    ASSERT_TRUE(a.file.Save(a.table));
    Enter(b.table, 2, "Bravo", 30);  // equal to A's tenth: no place
    Enter(b.table, 2, "Bravo", 35);  // B's own table keeps both until the merge
    ASSERT_TRUE(b.file.Save(b.table));
    EXPECT_EQ(Names(b.table, 2), "Alpha:39 Alpha:38 Alpha:37 Alpha:36 Alpha:35 Bravo:35 Alpha:34 Alpha:33 Alpha:32 Alpha:31 ");
}

// Clear clears what the file holds at the save, another game's records included; entries
// made after the Clear stay.
TEST_F(Shared, ClearClearsWhatIsThereNow) {
    Game a(path), b(path);
    ASSERT_TRUE(a.file.Save(a.table));
    Enter(b.table, 4, "Bravo", 50);
    ASSERT_TRUE(b.file.Save(b.table));
    Enter(a.table, 1, "Before", 9);  // not saved before the Clear: cleared with the rest
    a.file.Clear(a.table);
    Enter(a.table, 6, "After", 3);
    ASSERT_TRUE(a.file.Save(a.table));
    RecordsTable expected = records::FreshTable();
    Enter(expected, 6, "After", 3);
    EXPECT_EQ(Names(a.table, 4), "");
    EXPECT_EQ(Names(a.table, 1), "");
    EXPECT_EQ(Names(a.table, 6), "After:3 ");
    EXPECT_EQ(ReadAll(path), Bytes(a.table));
}

// A Clear pressed while another program holds the lock (its saves fail) clears what the
// file held then: a record another game saves afterwards stays when the Clear is saved.
TEST_F(Shared, ClearThatFailedToSaveKeepsLaterRecords) {
    RecordsTable t = records::FreshTable();
    Enter(t, 1, "Old", 20);
    ASSERT_TRUE(records::SaveRecords(t, path));
    Game a(path), b(path);
    {
        LockHolder holder({path});
        ASSERT_TRUE(holder.Held());
        a.file.Clear(a.table);
        EXPECT_FALSE(a.file.Save(a.table));
    }
    Enter(b.table, 1, "Bob", 7);
    ASSERT_TRUE(b.file.Save(b.table));
    ASSERT_TRUE(a.file.Save(a.table));
    EXPECT_EQ(Names(a.table, 1), "Bob:7 ");
    EXPECT_EQ(ReadAll(path), Bytes(a.table));
}

// Another program keeps replacing the file by rename (a sync tool), or swaps two copies
// by link and rename: every load finds the file and reads one of the tables whole, and
// the game can save afterwards.
TEST_F(Shared, LoadDuringAnotherProgramsRenames) {
    RecordsTable one = records::FreshTable(), two = records::FreshTable();
    Enter(one, 1, "One", 11);
    Enter(two, 1, "Two", 22);
    ASSERT_TRUE(records::SaveRecords(one, path));
    const std::string folder = B(dir.path());
    for (const char* how : {"rename", "link and rename"}) {
        SCOPED_TRACE(how);
        const bool swap = std::strcmp(how, "rename") != 0;
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            const std::string a = folder + "/a.part", b = folder + "/b.part";
            for (unsigned i = 0;; ++i) {
                const RecordsTable& t = i % 2 ? one : two;
                const std::string& temp = i % 2 ? a : b;
                const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (::write(fd, t.Bytes(), records::RecordsFileSize) != 2040) ::_exit(1);
                ::close(fd);
                if (swap) {
                    // The old file stays under a second name for a moment, then goes.
                    const std::string keep = folder + "/old.part";
                    const bool kept = ::link(path.c_str(), keep.c_str()) == 0;
                    ::rename(temp.c_str(), path.c_str());
                    if (kept) ::unlink(keep.c_str());
                } else {
                    ::rename(temp.c_str(), path.c_str());
                }
            }
        }
        int missed = 0, refused = 0, torn = 0;
        const int starts = 4000;
        for (int i = 0; i < starts; ++i) {
            records::RecordsFile file(path);
            RecordsTable t = records::FreshTable();
            if (!file.Load(t)) ++missed;
            if (file.KeptAsFound()) ++refused;
            if (Bytes(t) != Bytes(one) && Bytes(t) != Bytes(two)) ++torn;
        }
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        EXPECT_EQ(missed, 0) << "of " << starts;
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(torn, 0);
        records::RecordsFile file(path);
        RecordsTable t = records::FreshTable();
        ASSERT_TRUE(file.Load(t));
        EXPECT_TRUE(file.Save(t));
    }
}

// A file with a second name is rewritten in place, so both names see the new records,
// and a game starting meanwhile never reads it half written.
TEST_F(Shared, HardLinkedFileRewrittenInPlaceNeverReadTorn) {
    const std::string other = B(dir.filePath("other-name.gph"));
    RecordsTable one = records::FreshTable(), two = records::FreshTable();
    std::memset(one.Bytes(), 0x11, records::RecordsFileSize);
    std::memset(two.Bytes(), 0x22, records::RecordsFileSize);
    ASSERT_TRUE(records::SaveRecords(one, path));
    if (::link(path.c_str(), other.c_str()) != 0) GTEST_SKIP() << "no hard links here: " << std::strerror(errno);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        for (unsigned i = 0;; ++i) records::SaveRecords(i % 2 ? one : two, path);
    }
    int reads = 0, torn = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        RecordsTable t = records::FreshTable();
        ++reads;
        if (!records::LoadRecords(t, path) || (Bytes(t) != Bytes(one) && Bytes(t) != Bytes(two))) ++torn;
    }
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 50);

    ASSERT_TRUE(records::SaveRecords(two, path));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadAll(other), Bytes(two));
}

// The access ACL (a named user's entry, a mask narrower than the group's entry) and
// user.* attributes survive a save that replaces the file.
TEST_F(Shared, AclAndAttributesKept) {
    ASSERT_TRUE(records::SaveRecords(records::FreshTable(), path));
    if (::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user.* attributes: " << std::strerror(errno);
    const std::string setfacl = "setfacl -m u:65534:rw,g::rw,m::r '" + path + "' 2>/dev/null";
    const bool acl = std::system(setfacl.c_str()) == 0;
    const std::string getfacl = "getfacl -cpn '" + path + "' 2>/dev/null";
    auto acls = [&] {
        std::string out;
        if (FILE* p = ::popen(getfacl.c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            ::pclose(p);
        }
        return out;
    };
    const std::string aclBefore = acls();
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    RecordsTable t = records::FreshTable();
    Enter(t, 1, "Saved", 4);
    ASSERT_TRUE(records::SaveRecords(t, path));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not rewritten";
    EXPECT_EQ(after.st_mode, before.st_mode);
    char value[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    if (!acl || aclBefore.find("user:65534:rw-") == std::string::npos)
        GTEST_SKIP() << "no ACLs on this file system, or the acl package is missing: " << aclBefore;
    EXPECT_EQ(acls(), aclBefore);
}

// Another process holds the lock for good: the save gives up after a bounded wait, and
// at once when a signal comes; the file is as it was and a later save goes through.
TEST_F(Shared, LockWaitIsBoundedAndEndsOnASignal) {
    RecordsTable t = records::FreshTable();
    ASSERT_TRUE(records::SaveRecords(t, path));
    Game game(path);
    LockHolder holder({path});  // the lock is the file's
    ASSERT_TRUE(holder.Held());
    Enter(game.table, 1, "Waiting", 3);

    // Bounded: a wait without an end would not return (and the test would time out).
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(game.file.Save(game.table));
    const auto bounded = std::chrono::steady_clock::now() - start;

    // A signal cuts it: signals come every 5 ms until the save gives up. Those that come
    // before the wait starts change nothing; the first during it ends it. A save deaf to
    // them would hear one signal for each 5 ms of the whole bounded wait.
    std::atomic<bool> done {false};
    std::atomic<int> sent {0};
    std::thread signaller([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            records::InterruptLockWait();
            sent.fetch_add(1);
        }
    });
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(game.file.Save(game.table));
    const auto interrupted = std::chrono::steady_clock::now() - start;
    done.store(true);
    signaller.join();
    const long long boundedMs = std::chrono::duration_cast<std::chrono::milliseconds>(bounded).count();
    EXPECT_LT(sent.load(), std::max(3LL, boundedMs / 5 / 4)) << "the signals did not end the wait";
    EXPECT_EQ(ReadAll(path), Bytes(records::FreshTable()));

    holder.Release();
    ASSERT_TRUE(game.file.Save(game.table));
    EXPECT_EQ(Names(game.table, 1), "Waiting:3 ");
    std::printf("lock wait given up after %lld ms, or %lld ms after a signal\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(bounded).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(interrupted).count()));
}
