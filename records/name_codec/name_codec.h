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

}  // namespace records
