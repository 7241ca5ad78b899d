#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "classic_font.h"
#include "modal_windows.h"

FixedDialog::FixedDialog(QWidget* mainWindow, const QString& objectName, const QString& caption, QSize clientSize)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mainWindow_(mainWindow) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setFont(classic_font::Font());
    setFixedSize(clientSize);
}

void FixedDialog::EnsureBuilt() {
    if (built_) return;
    built_ = true;
    Build();
}

void FixedDialog::setVisible(bool visible) {
    if (visible) EnsureBuilt();
    if (visible && !placed_ && mainWindow_) {
        const QRect main = mainWindow_->frameGeometry();
        QPoint at(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
        // Centred, but kept on the main window's screen, frame and all: the main window's
        // frame stands in for this one's, which is not known before it is first shown.
        if (const QScreen* screen = mainWindow_->screen()) {
            const QRect area = screen->availableGeometry();
            const QRect client = mainWindow_->geometry();
            const QSize frame(main.width() - client.width(), main.height() - client.height());
            at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width() - frame.width())));
            at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height() - frame.height())));
        }
        move(std::max(0, at.x()), std::max(0, at.y()));
        placed_ = true;
    }
    QDialog::setVisible(visible);
}

void FixedDialog::reject() { done(QDialog::Accepted); }

namespace dialogs {

namespace {
// Puts in the field what will be kept of what was typed, as it is typed: the player sees
// it before OK.
class ShownText : public QValidator {
public:
    ShownText(std::function<QString(const QString&)> shown, int maxLength, QObject* parent)
        : QValidator(parent), shown_(std::move(shown)), maxLength_(maxLength) {}

    State validate(QString& input, int& pos) const override {
        const QString before = input.left(pos);
        const QString now = shown_(input).left(maxLength_);
        if (now != input) {
            pos = static_cast<int>(std::min(shown_(before).size(), now.size()));
            input = now;
        }
        return Acceptable;
    }

private:
    std::function<QString(const QString&)> shown_;
    int maxLength_;
};
}  // namespace

void ShowMessage(QWidget* parent, const QString& text, const QString& description) {
    QMessageBox box(parent);
    // Named by its text, not its caption: some readers (Orca 48) read an alert's
    // description in place of its labels, and a label already in the name is not read
    // again, so the text and the description are each said once either way.
    box.setAccessibleName(text);
    box.setAccessibleDescription(description);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    modal::Exec(box);
}

std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                const QString& initial, std::function<QString(const QString&)> shown) {
    // Kept, hidden, until control is back in the event loop: a window opened right after
    // it closes (the records) is then one that a screen reader can reach from the field it
    // stood on. Orca 48, which may find that window before it is told of it, announces it
    // only so; from a field whose window is gone it says nothing of the new one.
    auto* kept = new QDialog(parent);
    QDialog& dialog = *kept;
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size dialog, like the other notices
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setMaxLength(InputMaxLength);
    if (shown) edit->setValidator(new ShownText(std::move(shown), InputMaxLength, edit));
    edit->setText(initial);
    edit->selectAll();
    edit->setMinimumWidth(240);
    label->setBuddy(edit);  // the field is labelled by the prompt, for screen readers too
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    edit->setFocus();
    const QPointer<QDialog> alive(kept);
    const bool accepted = modal::Exec(dialog) == QDialog::Accepted && alive;
    const QString text = accepted ? edit->text() : QString();
    if (alive) kept->deleteLater();
    if (!accepted) return std::nullopt;
    return text;
}

bool Confirm(QWidget* parent, const QString& text) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("ConfirmBox"));
    box.setWindowTitle(QCoreApplication::translate("Dialogs", "Confirm"));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return modal::Exec(box) == QMessageBox::Ok;
}

}  // namespace dialogs
