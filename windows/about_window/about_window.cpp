/*
 * Creates the picture, credits panel and button on demand: the constructor only hands the name,
 * title and size to the base class, and Build() makes the widgets. The accessors call
 * EnsureBuilt() before returning a pointer, because the three members are null until Build() has
 * run. Showing the dialog goes through such an accessor and starts the panel; hiding it stops the
 * panel if there is one.
 */
#include "about_window.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

#include "classic_font.h"
#include "jpeg_image.h"
#include "scrolling_panel.h"

namespace {

QPixmap AboutPicture(qreal dpr) {
    // The double-size rendering serves screens scaled by more than one.
    const bool large = dpr > 1.0;
    QFile file(large ? QStringLiteral(":/about@2x.jpg") : QStringLiteral(":/about.jpg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QPixmap pixmap = QPixmap::fromImage(DecodeJpeg(file.readAll()));
    if (large) pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

}  // namespace

// The tr() lines come out in the language loaded at the time of the call, while the plain literals
// are the same in every language.
QStringList TAboutForm::Credits() {
    return {
        tr("Простая игрушка"),
        QStringLiteral("Прыгунец!"),
        QString(),
        tr("Вторая из подборки"),
        tr("мелких игрушек"),
        QString(),
        tr("Июль 2001 года,"),
        QString(),
        tr("Автор:"),
        tr("команда"),
        tr("проекта «Прыгунец!»"),
        QStringLiteral("prygunets.example.org"),
        QString(),
        QString(),
        tr("Желаю успехов!"),
    };
}

TAboutForm::TAboutForm(QWidget* mainWindow)
    : FixedDialog(mainWindow, QStringLiteral("AboutForm"), tr("О Программе"), QSize(258, 164)) {}

QLabel* TAboutForm::Image1() {
    EnsureBuilt();
    return image_;
}

ScrollingPanel* TAboutForm::SecretPanel1() {
    EnsureBuilt();
    return panel_;
}

QPushButton* TAboutForm::Button1() {
    EnsureBuilt();
    return button_;
}

// Must run only once: the widgets are new children of the dialog, so a second run would lay
// another set over the first and overwrite the pointers to it.
void TAboutForm::Build() {
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setGeometry(4, 4, 94, 124);
    image_->setPixmap(AboutPicture(devicePixelRatioF()));
    image_->setAccessibleName(tr("Рисунок: голова коня на шахматной доске"));

    // Laid over the picture's right-most 7 pixel columns.
    panel_ = new ScrollingPanel(this);
    panel_->setObjectName(QStringLiteral("SecretPanel1"));
    panel_->setGeometry(91, 4, 161, 125);
    panel_->setFont(classic_font::Font(classic_font::Credits, true));
    QPalette pal = panel_->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    panel_->setPalette(pal);
    panel_->setLines(Credits());

    button_ = new QPushButton(QStringLiteral("Ok"), this);
    button_->setObjectName(QStringLiteral("Button1"));
    button_->setGeometry(92, 136, 75, 25);
    button_->setDefault(true);
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) SecretPanel1()->setActive(true);
}

void TAboutForm::hideEvent(QHideEvent* event) {
    // Tests panel_ directly, since SecretPanel1() would build the whole dialog just to stop a
    // panel that was never started.
    if (!event->spontaneous() && panel_) panel_->setActive(false);
    QDialog::hideEvent(event);
}
