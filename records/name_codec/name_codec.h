// Record names are Windows-1251 bytes everywhere but on screen and at the keyboard.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace records {

// A byte that stands for no character (0x98) becomes U+FFFD.
QString DecodeName(std::string_view cp1251);
// A character that Windows-1251 lacks becomes '?'.
std::string EncodeName(const QString& text);
// The name as the file can hold it, so that the player sees it before it is stored: a
// letter Windows-1251 lacks becomes its plain letter (ü ue as German writes it, é e,
// ß ss), a character with none is left out. Everything else stays as typed.
QString StorableName(const QString& text);

}  // namespace records
