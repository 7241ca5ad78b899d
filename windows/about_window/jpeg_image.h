// JPEG decoding through libjpeg. Corrupt data yields a null image, never an abort.
#pragma once

#include <QByteArray>
#include <QImage>

QImage DecodeJpeg(const QByteArray& data);
