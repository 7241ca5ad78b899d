#include "name_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace records {

namespace {
constexpr char Codec[] = "windows-1251";
constexpr char16_t UnmappedByte = 0x0098;  // what the converter makes of byte 0x98
constexpr char Substitute = '\x1A';        // what the converter makes of a missing character
}  // namespace

QString DecodeName(std::string_view cp1251) {
    QStringDecoder decoder(Codec);
    QString text = decoder.decode(QByteArrayView(cp1251.data(), static_cast<qsizetype>(cp1251.size())));
    text.replace(QChar(UnmappedByte), QChar(QChar::ReplacementCharacter));
    return text;
}

std::string EncodeName(const QString& text) {
    QStringEncoder encoder(Codec);
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // One code point at a time, so that a converter's substitute byte can be told
    // apart from a real U+001A.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QStringView piece = QStringView(text).mid(i, len);
        const QByteArray bytes = encoder.encode(piece);
        if (bytes.size() != 1 || (bytes[0] == Substitute && piece != u"\x1A") ||
            piece == QStringView(u"\uFFFD"))
            out += '?';
        else
            out += bytes[0];
        i += len;
    }
    return out;
}

}  // namespace records
