#include "fixed_size_windows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "dialogs.h"
#ifdef PRYGUNETS_MODAL_HINT
#include "modal_hint.h"
#endif

namespace {

constexpr Qt::WindowStates Large = Qt::WindowMaximized | Qt::WindowFullScreen;

// One fixed-size window's size constraints, taken off while the compositor may hand it a
// maximized or fullscreen size.
class Guard : public QObject {
public:
    explicit Guard(QWidget* window) : QObject(window), window_(window), handle_(window->windowHandle()) {
        window->installEventFilter(this);
        handle_->installEventFilter(this);
        // Also the title bar's own request, which reaches the window before the compositor answers it.
        connect(handle_, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (state == Qt::WindowMinimized) Minimized();
            if (!(state & Large)) return;
            Unpin();
            if (!confirmed_) requested_.start();
        });
        // A compositor that refuses the request (a fixed-size window cannot be maximized)
        // answers nothing: the window is pinned again after a while.
        requested_.setSingleShot(true);
        requested_.setInterval(3000);
        connect(&requested_, &QTimer::timeout, this, [this] { Restored(); });
    }

private:
    struct Constraints {
        QSize minimum, maximum;
        std::optional<QLayout::SizeConstraint> layout;
    };

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The compositor's word on the state, after it has resized the window to match.
        if (watched == handle_ && event->type() == QEvent::WindowStateChange && event->spontaneous()) {
            if (handle_->windowStates() & Large) {
                requested_.stop();
                confirmed_ = true;
                Unpin();
                // Back to a normal window; the state is left only once the compositor agrees.
                QTimer::singleShot(0, this, [this] {
                    if (handle_->windowStates() & Large) handle_->setWindowStates(handle_->windowStates() & ~Large);
                });
            } else if (!requested_.isActive()) {
                // (A normal state reported while a request is on its way is an older configure's.)
                Restored();
            }
        }
        if (watched == window_ && event->type() == QEvent::WindowUnblocked && minimized_)
            QTimer::singleShot(0, this, [this] { ShowAgainOnTop(); });
        if (watched == window_ && event->type() == QEvent::Hide) minimized_ = false;
        if (watched == window_ && event->type() == QEvent::Resize && restoring_)
            QTimer::singleShot(0, this, [this] { Repin(); });
        // A tiling compositor's size, taken while the window was not pinned (on its way back
        // from fullscreen) or reaching the window after it was pinned again: a tiled window
        // may be smaller than its tile, and goes back to its own size.
        if (watched == window_ && event->type() == QEvent::Resize && !saved_ && !restoring_)
            QTimer::singleShot(0, this, [this] { KeepOwnSize(); });
        return false;
    }

    // A modal window that xdg-shell has minimized cannot be asked back, and would leave its
    // main window blocked: it is shown again as a new surface, once it is the modal window
    // on top. (Under X11 the window manager minimizes the main window with it, and
    // restores both.)
    void Minimized() {
        if (!window_->isModal() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
        if (!qobject_cast<QDialog*>(window_)) return;
        minimized_ = true;
        QTimer::singleShot(0, this, [this] { ShowAgainOnTop(); });
    }

    void ShowAgainOnTop() {
        auto* dialog = qobject_cast<QDialog*>(window_);
        if (minimized_ && dialog && dialogs::ShowAgain(*dialog)) minimized_ = false;
    }

    void KeepOwnSize() {
        const QSize own = window_->minimumSize();
        if (saved_ || restoring_ || (handle_->windowStates() & Large) || own != window_->maximumSize()) return;
        if (window_->size() != own) window_->resize(own);
    }

    void Unpin() {
        restoring_ = false;
        if (saved_ || window_->minimumSize() != window_->maximumSize()) return;
        Constraints c{window_->minimumSize(), window_->maximumSize(), std::nullopt};
        if (QLayout* layout = window_->layout()) {
            c.layout = layout->sizeConstraint();
            layout->setSizeConstraint(QLayout::SetNoConstraint);
        }
        saved_ = c;
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    // Pinned again once the compositor has given the normal size back: a surface of the
    // old size before that would not match the state it last configured.
    void Restored() {
        confirmed_ = false;
        if (!saved_ || (handle_->windowStates() & Large)) return;
        restoring_ = true;
        if (window_->size() == saved_->minimum) Repin();
    }

    void Repin() {
        if (!saved_ || !restoring_ || requested_.isActive() || (handle_->windowStates() & Large)) return;
        const Constraints c = *saved_;
        saved_.reset();
        restoring_ = false;
        if (c.layout) window_->layout()->setSizeConstraint(*c.layout);
        if (c.layout == QLayout::SetFixedSize) {
            // The layout pins the window to what it holds now, which may have changed
            // while it was maximized (another board size).
            window_->layout()->activate();
            window_->adjustSize();
        } else {
            window_->setMinimumSize(c.minimum);
            window_->setMaximumSize(c.maximum);
        }
    }

    QWidget* window_;
    QWindow* handle_;
    std::optional<Constraints> saved_;
    QTimer requested_;
    bool confirmed_ = false;
    bool restoring_ = false;
    bool minimized_ = false;  // and not yet shown again
};

}  // namespace

namespace {

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The modal window on top, when `window` is one of the windows it blocks.
QWidget* BlockingModal(const QWindow* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || !modal || !modal->isVisible() || !modal->windowHandle()) return nullptr;
    for (const QWindow* w = window; w; w = w->transientParent())
        if (w == modal->windowHandle()) return nullptr;  // the modal window itself, or a popup of it
    return modal;
}

// A Wayland compositor may give the keyboard to a window that a modal one blocks: on a
// click on it (the window manager of X11 keeps the modal window active instead), or when
// it minimizes the modal window itself (KWin does, by its own title bar). The toolkit
// then drops every key, and nothing brings the modal window back. It is asked to be
// active again, which also brings a minimized one back; where the compositor refuses
// (sway only marks it urgent, mutter wants the press's serial, not the release's), it is
// shown again as a new window, which takes the keyboard. Only a modal window that has had
// the keyboard since it was shown: one shown again without it is left as it is.
constexpr char HadKeyboard[] = "prygunetsHadKeyboard";

void KeepModalActive(QWindow* focused) {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && focused == modal->windowHandle())
        modal->setProperty(HadKeyboard, true);
    QPointer<QWidget> modal = BlockingModal(focused);
    if (!modal || !modal->property(HadKeyboard).toBool()) return;
    modal->setProperty(HadKeyboard, false);
    auto onTop = [modal] { return modal && modal->isVisible() && QApplication::activeModalWidget() == modal; };
    QTimer::singleShot(0, modal, [modal, onTop] {
        if (!onTop()) return;
        modal->raise();
        modal->activateWindow();
    });
    QTimer::singleShot(500, modal, [modal, onTop] {
        if (!onTop() || QGuiApplication::focusWindow() == modal->windowHandle()) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal.data())) dialogs::ShowAgain(*dialog);
    });
}

// Qt 6.4 takes an output's new scale (1 to 2) only for a window it makes after the change:
// the windows already made would go on drawing at the old one, blurred. (Later versions
// redraw at once, and find nothing to do here.) A window still at another scale than its
// screen's is made again: at once when hidden, and a shown one is hidden and shown again
// once no modal window is open (hiding a main window would hide and end its dialog too).
bool AtOldScale(const QWidget* w) {
    const QWindow* h = w->windowHandle();
    return h && h->handle() && h->screen() && h->devicePixelRatio() != h->screen()->devicePixelRatio();
}

void MakeAgainAtNewScale() {
    if (QApplication::activeModalWidget()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!AtOldScale(w)) continue;
        const bool shown = w->isVisible();
        if (shown) w->hide();
        w->windowHandle()->destroy();
        if (shown) w->show();
    }
}

// Once the toolkit has had its chance.
void RedrawAtNewScale() { QTimer::singleShot(500, qApp, MakeAgainAtNewScale); }

void WatchScreen(QScreen* screen) {
    // A new scale changes the screen's size in logical pixels.
    QObject::connect(screen, &QScreen::geometryChanged, qApp, RedrawAtNewScale);
}

}  // namespace

void FixedSizeWindows::Install() {
    static FixedSizeWindows* watcher = nullptr;
    if (watcher) return;
    watcher = new FixedSizeWindows;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
    if (!OnWayland()) return;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watcher, KeepModalActive);
    for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, watcher, WatchScreen);
}

bool FixedSizeWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        watched->setProperty(HadKeyboard, false);
        if (OnWayland()) QTimer::singleShot(0, qApp, MakeAgainAtNewScale);
    }
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || !widget->windowHandle()) return false;
    if (widget->windowHandle()->property("prygunetsPinned").toBool()) return false;
    widget->windowHandle()->setProperty("prygunetsPinned", true);
    new Guard(widget);
#ifdef PRYGUNETS_MODAL_HINT  // Qt 6.8 and later say it themselves
    modal_hint::Watch(*widget->windowHandle());
#endif
    return false;
}
