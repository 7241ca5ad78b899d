// The records table, its file and the name codec.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

#include "name_codec.h"
#include "byte_path.h"
#include "lock_holder.h"
#include "records_file.h"
#include "records_table.h"

using records::RecordsTable;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every byte of the table differs from its neighbours, meaningless bytes included.
QByteArray Pattern(std::size_t size, int salt = 0) {
    QByteArray b(static_cast<qsizetype>(size), '\0');
    for (std::size_t i = 0; i < size; ++i) b[static_cast<qsizetype>(i)] = static_cast<char>((i * 7 + salt) & 0xFF);
    return b;
}

QByteArray Bytes(const RecordsTable& t) {
    return QByteArray(reinterpret_cast<const char*>(t.Bytes()), records::RecordsFileSize);
}

QStringList FolderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

struct RecordsFileTest : ::testing::Test {
    QTemporaryDir dir;
    QString path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("records.gph");
    }
};

}  // namespace

TEST(RecordsTable, FreshTableHoldsTheDefaults) {
    const RecordsTable t = records::FreshTable();
    QByteArray entry("\x05\xC8\xE3\xF0\xEE\xEA", 6);
    entry.append(QByteArray(28, '\0'));
    EXPECT_EQ(Bytes(t), entry.repeated(60));
    EXPECT_EQ(t.At(6, 10).NameBytes(), "\xC8\xE3\xF0\xEE\xEA");
}

// The layout is the file's: entry k of table s at (s-1)*340 + (k-1)*34, moves little-endian.
TEST(RecordsTable, LayoutMatchesTheFile) {
    RecordsTable t = records::FreshTable();
    t.At(3, 4).SetMoves(0x1234);
    const std::size_t at = 2 * 340 + 3 * 34;
    EXPECT_EQ(t.Bytes()[at + 32], 0x34);
    EXPECT_EQ(t.Bytes()[at + 33], 0x12);
}

// Clearing writes the six name bytes and the moves only: a longer old name's tail stays.
TEST(RecordsTable, DefaultKeepsTrailingBytes) {
    RecordsTable t = records::FreshTable();
    auto& e = t.At(2, 7);
    e.SetName(std::string(30, 'x'));
    e.Gap = 0x55;
    e.SetMoves(99);
    records::SetDefaults(t);
    EXPECT_EQ(e.NameBytes(), records::DefaultName);
    EXPECT_EQ(e.Name[5], 'x');
    EXPECT_EQ(e.Name[29], 'x');
    EXPECT_EQ(e.Gap, 0x55);
    EXPECT_EQ(e.Moves(), 0);
}

TEST(RecordsTable, LengthByteAboveThirtyNeverReachesPastTheName) {
    RecordsTable t = records::FreshTable();
    auto& e = t.At(1, 1);
    std::memset(e.Name, 'a', 30);
    e.NameLen = 255;
    e.Gap = 'G';
    EXPECT_EQ(e.NameBytes(), std::string(30, 'a'));
}

TEST_F(RecordsFileTest, ReadAndWrittenBackIsIdentical) {
    const QByteArray original = Pattern(records::RecordsFileSize, 3);
    WriteAll(path, original);
    RecordsTable t = records::FreshTable();
    ASSERT_TRUE(records::LoadRecords(t, B(path)));
    EXPECT_EQ(Bytes(t), original);
    const QString copy = dir.filePath("copy.gph");
    ASSERT_TRUE(records::SaveRecords(t, B(copy)));
    EXPECT_EQ(ReadAll(copy), original);
}

TEST_F(RecordsFileTest, MissingFileKeepsDefaultsAndFirstSaveWritesThem) {
    RecordsTable t = records::FreshTable();
    EXPECT_FALSE(records::LoadRecords(t, B(path)));
    EXPECT_EQ(Bytes(t), Bytes(records::FreshTable()));
    ASSERT_TRUE(records::SaveRecords(t, B(path)));
    EXPECT_EQ(ReadAll(path), Bytes(records::FreshTable()));
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"records.gph"});
}

TEST_F(RecordsFileTest, ShortAndLongFiles) {
    WriteAll(path, Pattern(100));
    RecordsTable t = records::FreshTable();
    ASSERT_TRUE(records::LoadRecords(t, B(path)));
    QByteArray expected = Bytes(records::FreshTable());
    expected.replace(0, 100, Pattern(100));
    EXPECT_EQ(Bytes(t), expected);

    WriteAll(path, Pattern(5000, 1));
    t = records::FreshTable();
    ASSERT_TRUE(records::LoadRecords(t, B(path)));
    EXPECT_EQ(Bytes(t), Pattern(records::RecordsFileSize, 1));
    ASSERT_TRUE(records::SaveRecords(t, B(path)));
    EXPECT_EQ(ReadAll(path), Pattern(records::RecordsFileSize, 1));  // truncated to 2040
}

// No write bit is the read-only mark: never loaded, never replaced, for root too.
TEST_F(RecordsFileTest, ReadOnlyFileIsNeitherLoadedNorReplaced) {
    const QByteArray original = Pattern(records::RecordsFileSize, 9);
    WriteAll(path, original);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    RecordsTable t = records::FreshTable();
    EXPECT_FALSE(records::LoadRecords(t, B(path)));
    EXPECT_EQ(Bytes(t), Bytes(records::FreshTable()));
    EXPECT_FALSE(records::SaveRecords(t, B(path)));
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"records.gph"});
}

// A folder or a FIFO in the file's place is never opened (a FIFO would hang the start).
TEST_F(RecordsFileTest, NonRegularFilesAreNeverOpened) {
    const QByteArray name = QFile::encodeName(path);
    for (const char* kind : {"folder", "fifo", "symlink to a device"}) {
        SCOPED_TRACE(kind);
        int made = 0;
        if (std::strcmp(kind, "folder") == 0) made = ::mkdir(name.constData(), 0755);
        if (std::strcmp(kind, "fifo") == 0) made = ::mkfifo(name.constData(), 0666);
        if (std::strcmp(kind, "symlink to a device") == 0) made = ::symlink("/dev/null", name.constData());
        ASSERT_EQ(made, 0);
        RecordsTable t = records::FreshTable();
        EXPECT_FALSE(records::LoadRecords(t, B(path)));
        EXPECT_EQ(Bytes(t), Bytes(records::FreshTable()));
        EXPECT_FALSE(records::SaveRecords(t, B(path)));
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{"records.gph"});
        ::rmdir(name.constData());
        ::unlink(name.constData());
    }
}

TEST_F(RecordsFileTest, MissingOrUnwritableFolderFails) {
    RecordsTable t = records::FreshTable();
    EXPECT_FALSE(records::SaveRecords(t, B(dir.filePath("absent/records.gph"))));
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    EXPECT_FALSE(records::SaveRecords(t, B(locked + "/records.gph")));
    EXPECT_TRUE(FolderEntries(locked).isEmpty());
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(RecordsFileTest, SymlinkIsFollowedAndItsTargetReplaced) {
    const QString target = dir.filePath("real.gph");
    WriteAll(target, Pattern(records::RecordsFileSize, 4));
    ASSERT_EQ(::symlink("real.gph", QFile::encodeName(path).constData()), 0);
    RecordsTable t = records::FreshTable();
    ASSERT_TRUE(records::LoadRecords(t, B(path)));
    EXPECT_EQ(Bytes(t), Pattern(records::RecordsFileSize, 4));
    t.At(1, 1).SetMoves(777);
    ASSERT_TRUE(records::SaveRecords(t, B(path)));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(ReadAll(target), Bytes(t));
}

// A write that fails part-way (the file size limit) leaves the old file whole
// and no temporary file behind, and is reported.
TEST_F(RecordsFileTest, FailedWriteKeepsTheOldFile) {
    const QByteArray original = Pattern(records::RecordsFileSize, 5);
    WriteAll(path, original);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RecordsTable t = records::FreshTable();
        const bool saved = records::SaveRecords(t, B(path));
        ::_exit(saved ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the failed save must be reported";
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"records.gph"});
}

TEST(NameCodec, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const QString text = records::DecodeName(byte);
        ASSERT_EQ(text.size(), 1) << b;
        if (b == 0x98) {
            EXPECT_EQ(text.at(0), QChar(QChar::ReplacementCharacter));
            EXPECT_EQ(records::EncodeName(text), "?");
        } else {
            EXPECT_NE(text.at(0), QChar(QChar::ReplacementCharacter)) << b;
            EXPECT_EQ(records::EncodeName(text), byte) << b;
        }
    }
}

// The code page's table against Qt's own converter, where Qt has one for it: every byte
// decodes alike, and every code point encodes to the same byte or to '?' where the
// converter has none for it.
TEST(NameCodec, SameAsQtsConverter) {
    QStringDecoder decoder("windows-1251");
    QStringEncoder encoder("windows-1251");
    if (!decoder.isValid() || !encoder.isValid()) GTEST_SKIP() << "this Qt has no Windows-1251 converter";
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        QString expected = decoder.decode(QByteArrayView(&byte, 1));
        expected.replace(QChar(0x98), QChar(QChar::ReplacementCharacter));
        ASSERT_EQ(records::DecodeName(std::string(1, byte)), expected) << b;
    }
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        QString text;
        if (QChar::requiresSurrogates(c)) text = QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c));
        else text = QString(QChar(static_cast<char16_t>(c)));
        const QByteArray bytes = encoder.encode(text);
        const bool has = bytes.size() == 1 && (bytes[0] != '\x1A' || c == 0x1A) && c != 0xFFFD;
        ASSERT_EQ(records::EncodeName(text), has ? bytes.toStdString() : std::string("?")) << std::hex << unsigned(c);
    }
    // A lone surrogate is no character either.
    EXPECT_EQ(records::EncodeName(QString(QChar(0xD800)) + QChar(u'a')), "?a");
}

TEST(NameCodec, KnownTextsAndMissingCharacters) {
    EXPECT_EQ(records::DecodeName(records::DefaultName), QStringLiteral("Игрок"));
    EXPECT_EQ(records::EncodeName(QStringLiteral("Игрок")), records::DefaultName);
    EXPECT_EQ(records::EncodeName(QStringLiteral("Ёж €")), "\xA8\xE6 \x88");
    // Characters Windows-1251 lacks become '?', one per character, astral ones included.
    EXPECT_EQ(records::EncodeName(QString::fromUtf8("ü日😀\xEF\xBF\xBD" "a")), "????a");
    EXPECT_EQ(records::EncodeName(QString(QChar(0x1A))), "\x1A");
}

// What the name prompt shows is exactly what the file then holds and shows back: a
// letter the code page lacks gets its plain form, a character with none is left out, and
// no '?' appears that was not typed.
TEST(NameCodec, StorableNameIsWhatTheFileHolds) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"Müller", "Mueller"},
        {"ÄÖÜ äöü ß ẞ", "AeOeUe aeoeue ss SS"},
        {"Zoë Ångström", "Zoe Angstroem"},
        {"François Señor Dvořák", "Francois Senor Dvorak"},
        {"Æsir Œuvre Øre Łódź Þór", "AEsir OEuvre Ore Lodz Thor"},
        {"ﬁne", "fine"},
        {"Иван Ёжиков", "Иван Ёжиков"},
        {"日本 😀 x", "  x"},
        {"Wer? «Я» № 5 €", "Wer? «Я» № 5 €"},
        {"a\xEF\xBF\xBD" "b", "ab"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString kept = records::StorableName(QString::fromUtf8(c.typed));
        EXPECT_EQ(kept, QString::fromUtf8(c.kept));
        EXPECT_EQ(records::DecodeName(records::EncodeName(kept)), kept) << "stored and shown back unchanged";
        EXPECT_EQ(records::StorableName(kept), kept);
    }
    // Every character the code page has is kept as it is.
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) continue;
        const QString text = records::DecodeName(std::string(1, static_cast<char>(b)));
        EXPECT_EQ(records::StorableName(text), text) << b;
    }
}

// The sweep before a save removes only what a save of this program left: its own
// naming, this user's, locked by nobody and old. Another program's files, a file in a
// sticky folder that merely looks like a leftover, and a save in progress stay.
TEST_F(RecordsFileTest, SweepRemovesOnlyOldLeftoversOfItsOwn) {
    struct Case {
        const char* name;
        bool old;
        bool held;  // locked, as a save in progress holds its file
        uid_t owner;
        bool removed;
    };
    const uid_t me = ::geteuid();
    std::vector<Case> cases = {
        {"records.gph.prygunets-00c0ffee00c0ffee.tmp", true, false, me, true},
        {"records.gph.prygunets-0123456789abcdef.tmp", true, true, me, false},
        {"records.gph.prygunets-fedcba9876543210.tmp", false, false, me, false},  // a save may be writing it
        {"records.gph.00c0ffee00c0ffee.tmp", true, false, me, false},              // no marker: not ours
        {"records.gph.prygunets-00c0ffee.tmp", true, false, me, false},            // hex of another length
        {"records.gph.prygunets-00C0FFEE00C0FFEE.tmp", true, false, me, false},
        {"records.gph.mine.tmp", true, false, me, false},
    };
    // Root sweeping a sticky /tmp must never take another user's file for its own.
    if (me == 0) cases.push_back({"records.gph.prygunets-1111222233334444.tmp", true, false, 65534, false});
    for (const Case& c : cases) {
        const QByteArray name = QFile::encodeName(dir.filePath(c.name));
        WriteAll(dir.filePath(c.name), "x");
        if (c.owner != me) {
            ASSERT_EQ(::chown(name.constData(), c.owner, c.owner), 0);
        }
        const time_t when = c.old ? ::time(nullptr) - 7200 : ::time(nullptr) - 5;
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    }
    if (me == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    }

    std::vector<std::string> held;
    for (const Case& c : cases)
        if (c.held) held.push_back(B(dir.filePath(c.name)));
    {
        LockHolder holder(held);
        ASSERT_TRUE(holder.Held());
        ASSERT_TRUE(records::SaveRecords(records::FreshTable(), B(path)));
    }
    const QStringList left = FolderEntries(dir.path());
    EXPECT_TRUE(left.contains("records.gph"));
    for (const Case& k : cases) {
        EXPECT_EQ(!left.contains(k.name), k.removed) << k.name;
    }
}

// Where the file may be replaced, it is: a game that still has the old file open reads
// the old table whole, never a mix, and a crash mid-save leaves one of the two.
TEST_F(RecordsFileTest, SaveReplacesTheFileWhereItMay) {
    const QByteArray original = Pattern(records::RecordsFileSize, 6);
    WriteAll(path, original);
    const int old = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(old, 0);
    RecordsTable t = records::FreshTable();
    ASSERT_TRUE(records::SaveRecords(t, B(path)));
    QByteArray still(static_cast<qsizetype>(records::RecordsFileSize), '\0');
    EXPECT_EQ(::pread(old, still.data(), still.size(), 0), still.size());
    ::close(old);
    EXPECT_EQ(still, original);
    EXPECT_EQ(ReadAll(path), Bytes(t));
}

// A replaced file keeps its permission bits, and only those: never set-user-ID,
// set-group-ID or sticky, which would make a planted program run as whoever saved.
TEST_F(RecordsFileTest, SaveKeepsOnlyThePermissionBits) {
    const std::pair<mode_t, mode_t> cases[] = {{0640, 0640}, {04755, 0755}, {02775, 0775}, {07777, 0777}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        WriteAll(path, Pattern(records::RecordsFileSize));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), before), 0);
        ASSERT_TRUE(records::SaveRecords(records::FreshTable(), B(path)));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, after);
    }
}

// A file that was there at start-up but not read is this run's to leave alone, even
// once it could be written; one that was not there is created and then replaced.
TEST_F(RecordsFileTest, FileNotReadAtStartIsNeverReplaced) {
    const QByteArray original = Pattern(records::RecordsFileSize, 2);
    WriteAll(path, original);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    records::RecordsFile file(B(path));
    RecordsTable t = records::FreshTable();
    EXPECT_FALSE(file.Load(t));
    EXPECT_FALSE(file.Save(t));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_FALSE(file.Save(t));
    EXPECT_FALSE(file.Save(t));
    EXPECT_EQ(ReadAll(path), original);

    const QString fresh = dir.filePath("fresh.gph");
    records::RecordsFile created(B(fresh));
    EXPECT_FALSE(created.Load(t));
    EXPECT_TRUE(created.Save(t));
    t.At(2, 1).SetMoves(41);
    EXPECT_TRUE(created.Save(t));
    EXPECT_EQ(ReadAll(fresh), Bytes(t));
}

// Folders named in Windows-1251 ("Игры" here) are common on disks shared with Windows:
// the name is never decoded, whether given in the path or as the current folder.
TEST_F(RecordsFileTest, FolderNameThatIsNotUtf8) {
    const std::string folder = B(dir.path()) + "/\xC8\xE3\xF0\xFB";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    RecordsTable t = records::FreshTable();
    t.At(1, 1).SetMoves(28);
    ASSERT_TRUE(records::SaveRecords(t, folder + "/records.gph"));
    RecordsTable back = records::FreshTable();
    ASSERT_TRUE(records::LoadRecords(back, folder + "/records.gph"));
    EXPECT_EQ(Bytes(back), Bytes(t));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(9);
        records::RecordsFile file;  // records.gph in the current folder
        RecordsTable here = records::FreshTable();
        if (!file.Load(here) || here.At(1, 1).Moves() != 28) ::_exit(1);
        here.At(1, 1).SetMoves(30);
        ::_exit(file.Save(here) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(records::LoadRecords(back, folder + "/records.gph"));
    EXPECT_EQ(back.At(1, 1).Moves(), 30);
}

// Started from the desktop entry the records live in the user's data folder.
TEST(UserDataFolder, FollowsTheDataFolderRules) {
    struct Case {
        const char* dataHome;  // nullptr: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/p", "/data/prygunets/records.gph"},
        {"/data/", "/home/p", "/data/prygunets/records.gph"},
        {nullptr, "/home/p", "/home/p/.local/share/prygunets/records.gph"},
        {"", "/home/p", "/home/p/.local/share/prygunets/records.gph"},
        {"relative/data", "/home/p", "/home/p/.local/share/prygunets/records.gph"},  // not absolute: ignored
        {"/\xC8\xE3\xF0\xFB", "/home/p", "/\xC8\xE3\xF0\xFB/prygunets/records.gph"},      // bytes, not decoded
    };
    const QByteArray savedData = qgetenv("XDG_DATA_HOME"), savedHome = qgetenv("HOME");
    const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
        if (c.dataHome) ::setenv("XDG_DATA_HOME", c.dataHome, 1); else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(records::UserDataRecordsPath(), c.expected);
    }
    if (hadData) ::setenv("XDG_DATA_HOME", savedData.constData(), 1); else ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", savedHome.constData(), 1);
}

// The data folder is made on the first save, private to the user; a load before it
// finds nothing and does not keep the save from making it.
TEST_F(RecordsFileTest, FirstSaveMakesTheDataFolder) {
    const std::string file = B(dir.path()) + "/share/prygunets/records.gph";
    records::RecordsFile records(file, true);
    RecordsTable t = records::FreshTable();
    EXPECT_FALSE(records.Load(t));
    ASSERT_TRUE(records.Save(t));
    EXPECT_EQ(ReadAll(QFile::decodeName(file.c_str())), Bytes(t));
    for (const char* folder : {"/share", "/share/prygunets"}) {
        struct stat st {};
        ASSERT_EQ(::stat((B(dir.path()) + folder).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // Without being asked to, a save never makes folders.
    EXPECT_FALSE(records::SaveRecords(t, B(dir.path()) + "/other/records.gph"));
}
