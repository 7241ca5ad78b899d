// The game's three kinds of modal notice. Every text is shown as plain text.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace dialogs {

// A message with an OK button, captioned with the application's name.
void ShowMessage(QWidget* parent, const QString& text);
// A one-line input: OK gives the text as typed, Cancel, Escape or closing gives nothing.
std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                const QString& initial);
// "Confirm" with a question mark and OK / Cancel; true only for OK.
bool Confirm(QWidget* parent, const QString& text);

inline constexpr int InputMaxLength = 255;

}  // namespace dialogs
