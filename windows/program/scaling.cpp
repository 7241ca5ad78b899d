#include "scaling.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A scale factor as a whole one: the nearest, and at least 1. Empty when `text` is no factor.
QByteArray WholeFactor(const QByteArray& text) {
    bool ok = false;
    const double asked = text.trimmed().toDouble(&ok);
    if (!ok || !(asked > 0)) return {};
    return QByteArray::number(std::max(1.0, std::floor(asked + 0.5)));
}

// Whether Qt will pick its Wayland platform, as it picks one: -platform, else
// QT_QPA_PLATFORM, else Wayland first wherever a Wayland session is.
bool WaylandAhead(int argc, const char* const* argv) {
    QByteArray name;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) name = argv[i + 1];
    if (name.isEmpty()) name = qgetenv("QT_QPA_PLATFORM");
    if (name.isEmpty())
        return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    return name.startsWith("wayland");
}

}  // namespace

void PrepareScaling(int argc, const char* const* argv) {
    // Whole scales only, the nearest one, for the screen's own scale (its DPI) as for the
    // factors the user asks for: the menus, panels and dialogs are laid out in whole
    // pixels. The board alone draws in device pixels, and Qt 6.8 under Wayland is given the
    // compositor's fractional scale (wp_fractional_scale_v1) as it is: rounded to 2 there,
    // the compositor would shrink the whole picture and blur it.
    const bool fractional = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && WaylandAhead(argc, argv);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(fractional ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
                                                                    : Qt::HighDpiScaleFactorRoundingPolicy::Round);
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

