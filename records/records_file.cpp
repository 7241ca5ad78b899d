#include "records_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace records {

namespace {

bool HasWriteBits(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// The file a save must replace: the path itself, or where its symlinks lead.
QString SaveTarget(const QString& path) {
    QFileInfo info(path);
    if (!info.isSymLink()) return path;
    const QString canonical = info.canonicalFilePath();  // empty when the link dangles
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

}  // namespace

bool LoadRecords(RecordsTable& table, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) return false;
    // A FIFO or device would block or misbehave on open: only plain files are read.
    if (!S_ISREG(st.st_mode) || !HasWriteBits(st.st_mode)) return false;

    // Opened for reading and writing, as the game always has: a file this user
    // may not write is treated as read-only and not loaded.
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    unsigned char* out = table.Bytes();
    std::size_t got = 0;
    while (got < RecordsFileSize) {
        const ssize_t n = ::read(fd, out + got, RecordsFileSize - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

namespace {

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary names carry the saving process's id, so that one left by a process that
// was killed between naming and renaming can be told from one that is still in use.
QByteArray TempName(const QByteArray& target, pid_t pid) { return target + '.' + QByteArray::number(pid) + ".tmp"; }

void RemoveStaleTemps(const QString& target) {
    const QFileInfo info(target);
    const QString prefix = info.fileName() + QLatin1Char('.');
    const QStringList names = QDir(info.absolutePath())
                                  .entryList({prefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        bool ok = false;
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - 4);
        const long pid = middle.toLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
        ::unlink(QFile::encodeName(info.absoluteDir().filePath(name)).constData());
    }
}

}  // namespace

bool SaveRecords(const RecordsTable& table, const QString& path) {
    const QString target = SaveTarget(path);
    const QByteArray name = QFile::encodeName(target);

    struct stat st {};
    mode_t mode = 0666;  // less the umask, for a new file
    bool exists = false;
    if (::stat(name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !HasWriteBits(st.st_mode)) return false;
        mode = st.st_mode & 07777;
        exists = true;
    } else if (errno != ENOENT) {
        return false;
    }
    // Root may write anywhere; a folder without write bits is refused for every user alike.
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);
    if (::stat(folderName.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !HasWriteBits(st.st_mode)) return false;

    RemoveStaleTemps(target);
    const QByteArray temp = TempName(name, ::getpid());

    // Write an unnamed file first, so that a process killed while writing leaves nothing.
    bool named = false;
    int fd = ::open(folderName.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) {
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        named = true;
    }
    if (fd < 0) return false;
    auto fail = [&] {
        ::close(fd);
        if (named) ::unlink(temp.constData());
        return false;
    };
    if (exists && ::fchmod(fd, mode) != 0) return fail();
    if (!WriteAll(fd, table.Bytes(), RecordsFileSize)) return fail();
    if (::fsync(fd) != 0) return fail();
    if (!named) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) != 0 &&
            ::linkat(fd, "", AT_FDCWD, temp.constData(), AT_EMPTY_PATH) != 0)
            return fail();
        named = true;
    }
    if (::close(fd) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    if (::rename(temp.constData(), name.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dirfd = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

}  // namespace records
