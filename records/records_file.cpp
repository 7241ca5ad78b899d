#include "records_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool SaveRecords(const RecordsTable& table, const QString& path) {
    const QString target = SaveTarget(path);
    const QByteArray name = QFile::encodeName(target);

    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !HasWriteBits(st.st_mode)) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    // Root may write anywhere; a folder without write bits is refused for every user alike.
    const QString folder = QFileInfo(target).absolutePath();
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !HasWriteBits(st.st_mode))
        return false;

    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(RecordsFileSize);
    if (file.write(reinterpret_cast<const char*>(table.Bytes()), size) != size) return false;
    // commit() would swallow a failing last flush or sync: check both first.
    if (!file.flush()) return false;
    if (::fsync(file.handle()) != 0) return false;
    return file.commit();  // an uncommitted QSaveFile removes its temporary file
}

}  // namespace records
