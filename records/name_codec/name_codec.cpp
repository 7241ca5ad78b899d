#include "name_codec.h"

#include <array>
#include <optional>

namespace records {

namespace {

// Windows-1251's upper half, 0x80 to 0xBF; 0xC0 to 0xFF are А to я in order. 0x98 stands
// for no character: it is kept as U+0098 here, so that such a byte still round-trips.
// The table is the code page's own: the program needs no converter library for it, and
// finds the same characters wherever it runs.
constexpr std::array<char16_t, 64> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
constexpr char16_t UnmappedByte = 0x0098;

char16_t CharacterOf(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte < 0xC0) return UpperHalf[byte - 0x80];
    return static_cast<char16_t>(0x0410 + (byte - 0xC0));
}

// The byte of one code point, none where the code page lacks it.
std::optional<char> ByteOf(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
    for (std::size_t i = 0; i < UpperHalf.size(); ++i)
        if (UpperHalf[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// The code point at `i` (a surrogate pair as one; a lone surrogate as itself), and the
// number of UTF-16 units it takes.
char32_t CodePointAt(const QString& text, qsizetype i, qsizetype& len) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        len = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    len = 1;
    return c.unicode();
}

}  // namespace

QString DecodeName(std::string_view cp1251) {
    QString text;
    text.reserve(static_cast<qsizetype>(cp1251.size()));
    for (const char byte : cp1251) {
        const char16_t c = CharacterOf(static_cast<unsigned char>(byte));
        text += c == UnmappedByte ? QChar(QChar::ReplacementCharacter) : QChar(c);
    }
    return text;
}

QString StorableName(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 1;
        const bool storable = ByteOf(CodePointAt(text, i, len)).has_value();
        const QStringView piece = QStringView(text).mid(i, len);
        i += len;
        if (storable) {
            out += piece;
            continue;
        }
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
        if (!plain.isEmpty() && plain != piece && StorableName(plain) == plain) out += plain;
    }
    return out;
}

std::string EncodeName(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 1;
        out += ByteOf(CodePointAt(text, i, len)).value_or('?');
        i += len;
    }
    return out;
}

}  // namespace records
