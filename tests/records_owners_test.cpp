// The records file among several users: whose file a save may replace, who owns the
// result, and which symlinks are followed. Needs root, to make files of other owners
// and to run the player's side as "nobody" in a child.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "byte_path.h"
#include "lock_holder.h"
#include "records_file.h"
#include "records_table.h"

using records::RecordsTable;

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

QByteArray Pattern(std::size_t size, int salt) {
    QByteArray b(static_cast<qsizetype>(size), '\0');
    for (std::size_t i = 0; i < size; ++i) b[static_cast<qsizetype>(i)] = static_cast<char>((i * 11 + salt) & 0xFF);
    return b;
}

QByteArray Bytes(const RecordsTable& t) {
    return QByteArray(reinterpret_cast<const char*>(t.Bytes()), records::RecordsFileSize);
}

QByteArray ReadAll(const std::string& path) {
    QFile f(QFile::decodeName(path.c_str()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const std::string& path, const QByteArray& bytes, mode_t mode, uid_t uid, gid_t gid) {
    QFile f(QFile::decodeName(path.c_str()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

struct stat Stat(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs `body` as nobody:nogroup in a child; its result is the child's exit code.
int AsNobody(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
            ::setresuid(Nobody, Nobody, Nobody) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

enum : int { Loaded = 1, Saved = 2 };

int LoadThenSave(const std::string& path) {
    records::RecordsFile file(path);
    RecordsTable t = records::FreshTable();
    const bool loaded = file.Load(t);
    t.At(1, 1).SetMoves(1234);
    const bool saved = file.Save(t);
    return (loaded ? Loaded : 0) | (saved ? Saved : 0);
}

struct RecordsOwners : ::testing::Test {
    QTemporaryDir tmp;
    std::string dir;  // the player's folder, owned by nobody
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
        ASSERT_TRUE(tmp.isValid());
        ASSERT_EQ(::chmod(B(tmp.path()).c_str(), 0755), 0);
        dir = B(tmp.path()) + "/player";
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(::chown(dir.c_str(), Nobody, NoGroup), 0);
    }
    std::string In(const char* name) const { return dir + "/" + name; }
};

}  // namespace

// A player's game must not replace root's file in the player's folder: the load could not
// open it, so the player would lose the real table and get a file of their own instead.
TEST_F(RecordsOwners, FileThisUserMayNotWriteIsNeverReplaced) {
    const std::string path = In("records.gph");
    const QByteArray original = Pattern(records::RecordsFileSize, 1);
    Write(path, original, 0644, 0, 0);
    EXPECT_EQ(AsNobody([&] { return LoadThenSave(path); }), 0);
    // Nor by a save that never loaded: the kernel's word on writing decides, not the folder's.
    EXPECT_EQ(AsNobody([&] { return records::SaveRecords(records::FreshTable(), path) ? 1 : 0; }), 0);
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(Stat(path).st_uid, 0u);
}

// Root playing in a player's folder leaves the file the player's, mode and all.
TEST_F(RecordsOwners, RootsSaveKeepsOwnerAndGroup) {
    const std::string path = In("records.gph");
    Write(path, Pattern(records::RecordsFileSize, 2), 0640, Nobody, NoGroup);
    EXPECT_EQ(LoadThenSave(path), Loaded | Saved);
    const struct stat st = Stat(path);
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_EQ(st.st_gid, NoGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(AsNobody([&] { return LoadThenSave(path); }), Loaded | Saved) << "the player's next game";
}

// A shared, group-writable file of another owner cannot be given back to that owner after
// a rename: it is rewritten in place, so owner, group, mode and hard links stay.
TEST_F(RecordsOwners, OwnerThatCannotBeKeptMeansRewriteInPlace) {
    const std::string path = In("records.gph");
    const std::string link = In("hard.gph");
    Write(path, Pattern(5000, 3), 0660, 0, NoGroup);
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    const ino_t inode = Stat(path).st_ino;
    EXPECT_EQ(AsNobody([&] { return LoadThenSave(path); }), Loaded | Saved);

    RecordsTable expected = records::FreshTable();
    std::memcpy(expected.Bytes(), Pattern(5000, 3).constData(), records::RecordsFileSize);
    expected.At(1, 1).SetMoves(1234);
    const struct stat st = Stat(path);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, NoGroup);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(ReadAll(path), Bytes(expected));
    EXPECT_EQ(ReadAll(link), Bytes(expected));
    EXPECT_EQ(QDir(tmp.path() + "/player").entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A symlink is followed only where its owner owns what it points to, hop by hop; a
// dangling one only when it is the user's own. Otherwise nothing is read or written.
TEST_F(RecordsOwners, SymlinksFollowedOnlyWhenOwnersMatch) {
    const std::string elsewhere = B(tmp.path()) + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    const QByteArray precious = Pattern(5000, 4);  // longer than a records file
    struct Case {
        const char* what;
        std::vector<uid_t> links;  // owners of the links, first hop first
        bool targetExists;
        uid_t targetOwner;
        bool followed;
    };
    const Case cases[] = {
        {"player's link to root's file", {Nobody}, true, 0, false},
        {"root's link to root's file", {0}, true, 0, true},
        {"player's link to the player's file", {Nobody}, true, Nobody, true},
        {"root -> player's link -> root's file", {0, Nobody}, true, 0, false},
        {"root -> root -> root's file", {0, 0}, true, 0, true},
        {"root's own dangling link", {0}, false, 0, true},
        {"player's dangling link", {Nobody}, false, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = elsewhere + "/target" + std::to_string(++n);
        if (c.targetExists) Write(target, precious, 0644, c.targetOwner, c.targetOwner ? NoGroup : 0);
        // records.gph -> hop1 -> ... -> target, each link owned as the case says.
        std::string next = target;
        for (std::size_t i = c.links.size(); i-- > 0;) {
            const std::string link = i == 0 ? In("records.gph") : elsewhere + "/hop" + std::to_string(n) + "_" +
                                                                     std::to_string(i);
            ASSERT_EQ(::symlink(next.c_str(), link.c_str()), 0);
            ASSERT_EQ(::lchown(link.c_str(), c.links[i], c.links[i] ? NoGroup : 0), 0);
            next = link;
        }
        const int result = LoadThenSave(In("records.gph"));
        if (c.followed) {
            EXPECT_EQ(result, (c.targetExists ? Loaded : 0) | Saved);
            EXPECT_EQ(ReadAll(target).size(), qsizetype(records::RecordsFileSize));
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(ReadAll(target), c.targetExists ? precious : QByteArray());
            EXPECT_EQ(::access(target.c_str(), F_OK) == 0, c.targetExists);
        }
        EXPECT_TRUE(S_ISLNK(Stat(In("records.gph")).st_mode));
        ASSERT_EQ(::unlink(In("records.gph").c_str()), 0);
    }
}

// Root started with a player's HOME (sudo without -H, from the desktop entry): the data
// folders and the file it makes there are the player's, and the player's own game goes
// on using them.
TEST_F(RecordsOwners, RootInAPlayersHomeLeavesNothingOfItsOwn) {
    const std::string file = dir + "/.local/share/prygunets/records.gph";
    records::RecordsFile records(file, true);
    RecordsTable t = records::FreshTable();
    EXPECT_FALSE(records.Load(t));
    ASSERT_TRUE(records.Save(t));
    for (const std::string& made : {dir + "/.local", dir + "/.local/share", dir + "/.local/share/prygunets", file}) {
        const struct stat st = Stat(made);
        EXPECT_EQ(st.st_uid, Nobody) << made;
        EXPECT_EQ(st.st_gid, NoGroup) << made;
    }
    EXPECT_EQ(Stat(dir + "/.local").st_mode & 0777, 0700u);
    EXPECT_EQ(AsNobody([&] { return LoadThenSave(file); }), Loaded | Saved);
}

// A player's save of their own file replaces it whole: another game that still has the old
// file open keeps reading the table it loaded, never a half-written one.
TEST_F(RecordsOwners, PlayersSaveReplacesTheirOwnFile) {
    const std::string path = In("records.gph");
    const QByteArray original = Pattern(records::RecordsFileSize, 4);
    Write(path, original, 0644, Nobody, NoGroup);
    const ino_t inode = Stat(path).st_ino;
    const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old, 0);

    EXPECT_EQ(AsNobody([&] { return LoadThenSave(path); }), Loaded | Saved);

    EXPECT_NE(Stat(path).st_ino, inode) << "rewritten in place";
    QByteArray seen(records::RecordsFileSize, '\0');
    EXPECT_EQ(::pread(old, seen.data(), static_cast<size_t>(seen.size()), 0), seen.size());
    ::close(old);
    EXPECT_EQ(seen, original) << "the old file changed under a game reading it";
    RecordsTable expected = records::FreshTable();
    std::memcpy(expected.Bytes(), original.constData(), records::RecordsFileSize);
    expected.At(1, 1).SetMoves(1234);
    EXPECT_EQ(ReadAll(path), Bytes(expected));
    const struct stat st = Stat(path);
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A folder the player may write and search but not read: their own 0333, or root's
// 0711 or 0733, with the player's own writable file inside. The game loads and saves it
// all the same: neither the lock nor the replacement needs a listing.
TEST_F(RecordsOwners, FolderThatMayNotBeReadStillServesItsFile) {
    struct Case {
        mode_t mode;
        uid_t owner;
    } cases[] = {{0333, Nobody}, {0711, 0}, {0733, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode << " of uid " << std::dec << c.owner);
        const std::string path = In("records.gph");
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        ::unlink(path.c_str());
        Write(path, Pattern(records::RecordsFileSize, 3), 0644, Nobody, NoGroup);
        ASSERT_EQ(::chown(dir.c_str(), c.owner, c.owner ? NoGroup : 0), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
        EXPECT_EQ(AsNobody([&] { return LoadThenSave(path); }), Loaded | Saved);
        QByteArray expected = Pattern(records::RecordsFileSize, 3);
        expected[32] = static_cast<char>(1234 & 0xFF);
        expected[33] = static_cast<char>(1234 >> 8);
        EXPECT_EQ(ReadAll(path), expected);
        EXPECT_EQ(Stat(path).st_uid, Nobody);
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(::chown(dir.c_str(), Nobody, NoGroup), 0);
    }
}

// Only a user who may write the records can hold up their saves: root's 0600 file in
// root's 0755 folder, which anybody may open. Nobody's locks, shared or exclusive, on the
// folder (they cannot open the file) leave root's save free; another game of root's,
// holding the file's lock as a save does, still holds it up. Each holder keeps its locks
// until the save has returned: a save that waited for them would fail at the wait's bound.
TEST_F(RecordsOwners, OnlyWhoMayWriteTheFileHoldsUpItsSaves) {
    ASSERT_EQ(::chown(dir.c_str(), 0, 0), 0);
    const std::string path = In("records.gph");
    struct Case {
        const char* who;
        std::vector<std::string> paths;
        int how;
        uid_t user;
        bool holdsUp;
    } cases[] = {
        {"nobody, shared", {dir, path}, LOCK_SH, Nobody, false},
        {"nobody, exclusive", {dir, path}, LOCK_EX, Nobody, false},
        {"another game of root's", {path}, LOCK_EX, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        Write(path, Pattern(records::RecordsFileSize, 4), 0600, 0, 0);
        records::RecordsFile file(path);
        RecordsTable t = records::FreshTable();
        ASSERT_TRUE(file.Load(t));
        t.At(1, 1).SetMoves(4321);
        {
            LockHolder holder(c.paths, c.how, c.user);
            ASSERT_TRUE(holder.Held());
            if (c.user == Nobody) {
                EXPECT_TRUE(holder.Locked(0)) << "nobody could not lock the folder";
                EXPECT_FALSE(holder.Locked(1)) << "nobody opened root's 0600 file";
            } else {
                EXPECT_TRUE(holder.Locked(0));
            }
            EXPECT_EQ(file.Save(t), !c.holdsUp);
        }
        EXPECT_TRUE(file.Save(t));
        QByteArray expected = Pattern(records::RecordsFileSize, 4);
        expected[32] = static_cast<char>(4321 & 0xFF);
        expected[33] = static_cast<char>(4321 >> 8);
        EXPECT_EQ(ReadAll(path), expected);
        const struct stat st = Stat(path);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}
