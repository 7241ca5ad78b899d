// Arbitrary bytes as records.gph: loaded, every name decoded for display, saved again.
// The saved file must be the input's first 2040 bytes, the defaults where it was shorter.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "name_codec.h"
#include "../byte_path.h"
#include "records_file.h"
#include "records_table.h"

namespace {

QString WorkDir() {
    // Memory-backed when the machine has it: every save syncs, and disks are slow at that.
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() && ::access("/dev/shm", W_OK) == 0
                                       ? QStringLiteral("/dev/shm/records_fuzz.XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/records_fuzz.XXXXXX"));
    if (!dir.isValid()) std::abort();
    return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString in = WorkDir() + QStringLiteral("/in.gph");
    const QString out = WorkDir() + QStringLiteral("/out.gph");
    {
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        if (f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
            std::abort();
    }

    records::RecordsTable table = records::FreshTable();
    records::LoadRecords(table, B(in));
    for (int s = 1; s <= records::SizeCount; ++s) {
        for (int k = 1; k <= records::EntriesPerSize; ++k) {
            const std::string bytes = table.At(s, k).NameBytes();
            if (bytes.size() > records::NameCapacity) std::abort();
            const QString shown = records::DecodeName(bytes);
            if (shown.size() != static_cast<qsizetype>(bytes.size())) std::abort();
        }
    }
    if (!records::SaveRecords(table, B(out))) std::abort();

    QByteArray expected(reinterpret_cast<const char*>(records::FreshTable().Bytes()), records::RecordsFileSize);
    std::memcpy(expected.data(), data, std::min(size, records::RecordsFileSize));
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != expected) std::abort();
    return 0;
}
