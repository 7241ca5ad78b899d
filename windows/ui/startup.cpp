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

namespace {

// A scale factor as a whole one: the nearest, and at least 1. Empty when `text` is no factor.
QByteArray WholeFactor(const QByteArray& text) {
    bool ok = false;
    const double asked = text.trimmed().toDouble(&ok);
    if (!ok || !(asked > 0)) return {};
    return QByteArray::number(std::max(1.0, std::floor(asked + 0.5)));
}

}  // namespace

void PrepareScaling() {
    // The board is drawn pixel by pixel: at a fractional scale its one-pixel lines would
    // come out one and two pixels wide by turns. Whole scales only, the nearest one, for
    // the screen's own scale (its DPI) as for the factors the user asks for.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // The user's variable would override the policy set here. Removed, not set to Round:
    // Qt 6.8 applies it while the application is made, and warns that it is too late.
    qunsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    const QByteArray global = qgetenv("QT_SCALE_FACTOR");
    if (const QByteArray whole = WholeFactor(global); !whole.isEmpty() && whole != global)
        qputenv("QT_SCALE_FACTOR", whole);
    // Per screen: "1.5;2" by the screens' order, or "DP-1=1.5;HDMI-1=2" by their names.
    // A screen's factor here takes the place of its own, so it too must be whole.
    if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS")) {
        QList<QByteArray> entries = qgetenv("QT_SCREEN_SCALE_FACTORS").split(';');
        for (QByteArray& entry : entries) {
            const qsizetype eq = entry.lastIndexOf('=');
            const QByteArray name = eq < 0 ? QByteArray() : entry.left(eq + 1);
            const QByteArray whole = WholeFactor(entry.mid(eq + 1));
            if (!whole.isEmpty()) entry = name + whole;
        }
        qputenv("QT_SCREEN_SCALE_FACTORS", entries.join(';'));
    }
}

QIcon GameIcon() {
    // Every size drawn for itself: docks and task switchers pick the one they show.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icon-%1.png").arg(size), QSize(size, size));
    return icon;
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
    QApplication::setWindowIcon(GameIcon());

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
