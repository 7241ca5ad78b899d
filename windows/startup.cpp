#include "startup.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "about_window.h"
#include "accessibility.h"
#include "fixed_size_windows.h"
#include "main_window.h"
#include "records_window.h"

GameWindows::GameWindows() = default;
GameWindows::~GameWindows() = default;

void PrepareScaling() {
    // The board is drawn pixel by pixel: at a fractional scale its one-pixel lines would
    // come out one and two pixels wide by turns. Whole scales only, the nearest one.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    bool ok = false;
    const double asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (ok && asked > 0) {
        const double whole = std::max(1.0, std::floor(asked + 0.5));
        if (whole != asked) qputenv("QT_SCALE_FACTOR", QByteArray::number(whole));
    }
}

void UseClassicFont() {
    // The windows ask for "MS Sans Serif"; Liberation Sans has its proportions, so that
    // three-digit numbers fit their cells as they always did.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    QApplication::setFont(font);  // menus, tabs and the standard dialogs too
}

std::unique_ptr<GameWindows> StartUp(const std::string& recordsPath, bool createFolder) {
    UseClassicFont();
    FixedSizeWindows::Install();
    accessibility::Install();
    // The application's icon, and so every window's; the larger rendering for scaled screens.
    QIcon icon(QStringLiteral(":/icon.png"));
    icon.addFile(QStringLiteral(":/icon@2x.png"));
    QApplication::setWindowIcon(icon);

    auto w = std::make_unique<GameWindows>();
    w->form1 = std::make_unique<TForm1>(w->records);
    w->about = new TAboutForm(w->form1.get());
    w->form2 = new TForm2(w->records, w->form1.get(), recordsPath, createFolder);
    w->form1->setAboutWindow(w->about);
    w->form1->setRecordsWindow(w->form2);

    // Centred on the desktop with the first game's size; never moved by the program again.
    TForm1& main = *w->form1;
    main.adjustSize();
    if (QScreen* screen = main.screen()) {
        const QRect desk = screen->availableGeometry();
        main.move(std::max(0, desk.left() + (desk.width() - main.width()) / 2),
                  std::max(0, desk.top() + (desk.height() - main.height()) / 2));
    }
    main.show();
    return w;
}
