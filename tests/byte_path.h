// File names as the file system holds them: bytes, for the records file's calls.
#pragma once

#include <QFile>
#include <QString>
#include <string>

inline std::string B(const QString& path) { return QFile::encodeName(path).toStdString(); }
