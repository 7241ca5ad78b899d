#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

FixedDialog::FixedDialog(QWidget* mainWindow, const QString& objectName, const QString& caption, QSize clientSize)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mainWindow_(mainWindow) {
    setObjectName(objectName);
    setWindowTitle(caption);
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);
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
        move(std::max(0, main.left() + (main.width() - width()) / 2),
             std::max(0, main.top() + (main.height() - height()) / 2));
        placed_ = true;
    }
    QDialog::setVisible(visible);
}

void FixedDialog::reject() { done(QDialog::Accepted); }

namespace dialogs {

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
    box.exec();
}

std::optional<QString> InputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                const QString& initial) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size dialog, like the other notices
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setMaxLength(InputMaxLength);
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
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return edit->text();
}

bool Confirm(QWidget* parent, const QString& text) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("ConfirmBox"));
    box.setWindowTitle(QStringLiteral("Confirm"));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace dialogs
