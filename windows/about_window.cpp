/*
 * Builds a fixed-size dialog with a picture, a panel of credit lines and an Ok button. The
 * constructor creates all three at once and decodes the picture, so the show and hide events can
 * use the panel without a null check. The first show also positions the dialog; shows and hides
 * that the program asks for start and stop the panel.
 */
#include "about_window.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "jpeg_image.h"
#include "scrolling_panel.h"

namespace {

QPixmap AboutPicture(qreal dpr) {
    // The double-size rendering serves screens scaled by more than one.
    const bool large = dpr > 1.0;
    QFile file(large ? QStringLiteral(":/about@2x.jpg") : QStringLiteral(":/about.jpg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QPixmap pixmap = QPixmap::fromImage(DecodeJpeg(file.readAll()));
    // Ratio 2 makes the picture count for half its pixels in layout units, so one of 188 by 248
    // would exactly fill the 94 by 124 label. It describes the file, not the screen, and stays 2
    // on a screen scaled by 1.5.
    if (large) pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

}  // namespace

QStringList TAboutForm::Credits() {
    return {
        QStringLiteral("Простая игрушка"),
        QStringLiteral("Прыгунец!"),
        QString(),
        QStringLiteral("Вторая из подборки"),
        QStringLiteral("мелких игрушек"),
        QString(),
        QStringLiteral("Июль 2001 года,"),
        QString(),
        QStringLiteral("Автор:"),
        QStringLiteral("команда"),
        QStringLiteral("проекта «Прыгунец!»"),
        QStringLiteral("prygunets.example.org"),
        QString(),
        QString(),
        QStringLiteral("Желаю успехов!"),
    };
}

TAboutForm::TAboutForm(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О Программе"));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);
    setFixedSize(258, 164);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(4, 4, 94, 124);
    Image1->setPixmap(AboutPicture(devicePixelRatioF()));

    // Laid over the picture's right-most 7 pixel columns.
    SecretPanel1 = new ScrollingPanel(this);
    SecretPanel1->setObjectName(QStringLiteral("SecretPanel1"));
    // The picture ends at 4 + 94 = 98 and the panel starts at 91, hence the 7 shared columns. The
    // panel lies on top because it is created after the picture.
    SecretPanel1->setGeometry(91, 4, 161, 125);
    QFont panelFont(QStringLiteral("MS Sans Serif"));
    panelFont.setPixelSize(9);
    panelFont.setBold(true);
    SecretPanel1->setFont(panelFont);
    QPalette pal = SecretPanel1->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    SecretPanel1->setPalette(pal);
    SecretPanel1->setLines(Credits());

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(92, 136, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::setVisible(bool visible) {
    if (visible && !placed_ && mainWindow_) {
        // Centred on the main window the first time, then wherever it was left.
        const QRect main = mainWindow_->frameGeometry();
        // width() is already right before the first show because the size is fixed. A main window
        // at x 100 and 400 wide gives 100 + (400 - 258) / 2 = 171; a negative result becomes 0.
        move(std::max(0, main.left() + (main.width() - width()) / 2),
             std::max(0, main.top() + (main.height() - height()) / 2));
        placed_ = true;
    }
    QDialog::setVisible(visible);
}

void TAboutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored, and leave the panel as it is.
    if (!event->spontaneous()) SecretPanel1->setActive(true);
}

void TAboutForm::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) SecretPanel1->setActive(false);
    QDialog::hideEvent(event);
}

void TAboutForm::reject() { done(QDialog::Accepted); }
