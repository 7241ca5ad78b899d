// The game's three kinds of modal notice. Every text is shown as plain text; every one is
// run by modal::Exec (modal_windows.h), so that a compositor cannot strand it.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

// A fixed-size modal window with no border icons, built when first needed, centred on
// its main window the first time it is shown and shown where it was left after that.
// Escape closes it with OK, like its OK button.
class FixedDialog : public QDialog {
    Q_OBJECT
public:
    FixedDialog(QWidget* mainWindow, const QString& objectName, const QString& caption, QSize clientSize);
    void setVisible(bool visible) override;

public slots:
    void reject() override;

protected:
    // Creates the window's widgets; runs once, from EnsureBuilt().
    virtual void Build() = 0;
    void EnsureBuilt();

private:
    QWidget* mainWindow_;
    bool built_ = false;
    bool placed_ = false;
};

namespace dialogs {

// A message with an OK button, captioned with the application's name; the description is
// what a screen reader adds to the text.
void ShowMessage(QWidget* parent, const QString& text, const QString& description = {});
// A one-line input: OK gives the text as typed, Cancel, Escape or closing gives nothing.
// `shown`, when given, turns whatever is typed or pasted into what the field then shows.
std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                const QString& initial, std::function<QString(const QString&)> shown = {});
// A caption "Confirm" (in the player's language) with a question mark and OK / Cancel; true only for OK.
bool Confirm(QWidget* parent, const QString& text);

inline constexpr int InputMaxLength = 255;

}  // namespace dialogs
