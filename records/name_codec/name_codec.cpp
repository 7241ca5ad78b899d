/*
 * Converts names between Windows-1251 bytes and QString, and folds typed text into what those
 * bytes can hold. StorableName and EncodeName both walk the text by code point and apply the same
 * test, so a name folded first encodes without replacement question marks. Each call makes its own
 * converter, so calls share no state.
 */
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
    // EncodeName turns U+FFFD into '?', so a name holding byte 0x98 does not survive decoding and
    // encoding again.
    text.replace(QChar(UnmappedByte), QChar(QChar::ReplacementCharacter));
    return text;
}

namespace {

// Takes one code point. A substitute byte counts only when the input was U+001A itself, and U+FFFD
// is refused whatever byte it gives.
bool Storable(QStringEncoder& encoder, QStringView piece) {
    const QByteArray bytes = encoder.encode(piece);
    return bytes.size() == 1 && (bytes[0] != Substitute || piece == u"\x1A") && piece != QStringView(u"\uFFFD");
}

}  // namespace

QString StorableName(const QString& text) {
    QStringEncoder encoder(Codec);
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QStringView piece = QStringView(text).mid(i, len);
        i += len;
        // Tested before any folding, so й and ё, which Windows-1251 has, keep their marks.
        if (Storable(encoder, piece)) {
            out += piece;
            continue;
        }
        // These spellings must come before the mark removal below, which would make ü a plain u.
        // Only the precomposed letter matches: u followed by U+0308 keeps the u and drops the
        // mark.
        switch (piece.front().unicode()) {
        case u'\u00C4': out += u"Ae"; continue;
        case u'\u00D6': out += u"Oe"; continue;
        case u'\u00DC': out += u"Ue"; continue;
        case u'\u00E4': out += u"ae"; continue;
        case u'\u00F6': out += u"oe"; continue;
        case u'\u00FC': out += u"ue"; continue;
        case u'\u00DF': out += u"ss"; continue;
        case u'\u1E9E': out += u"SS"; continue;
        // Letters of their own, with no marks to take off.
        case u'\u00C6': out += u"AE"; continue;
        case u'\u00E6': out += u"ae"; continue;
        case u'\u0152': out += u"OE"; continue;
        case u'\u0153': out += u"oe"; continue;
        case u'\u00D8': out += u"O"; continue;
        case u'\u00F8': out += u"o"; continue;
        case u'\u0141': out += u"L"; continue;
        case u'\u0142': out += u"l"; continue;
        case u'\u0110': out += u"D"; continue;
        case u'\u0111': out += u"d"; continue;
        case u'\u00D0': out += u"D"; continue;
        case u'\u00F0': out += u"d"; continue;
        case u'\u00DE': out += u"Th"; continue;
        case u'\u00FE': out += u"th"; continue;
        default: break;
        }
        // The letter without its marks, where that one is storable: é e, ñ n, Å A.
        QString plain;
        for (const QChar c : piece.toString().normalized(QString::NormalizationForm_KD))
            if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
                c.category() != QChar::Mark_Enclosing)
                plain += c;
        // The plain != piece test ends the recursion for a character with no decomposition. The
        // result is taken whole or not at all: ½ gives 1, U+2044, 2, and as U+2044 is not
        // storable, nothing is added rather than 12.
        if (!plain.isEmpty() && plain != piece && StorableName(plain) == plain) out += plain;
    }
    return out;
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
        // Must stay the exact opposite of Storable. A surrogate pair gives one '?', not two.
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
