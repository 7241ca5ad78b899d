#include "fixed_size_guard.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "modal_windows.h"

namespace {
constexpr Qt::WindowStates Large = Qt::WindowMaximized | Qt::WindowFullScreen;
}

FixedSizeGuard::FixedSizeGuard(QWidget* window) : QObject(window), window_(window), handle_(window->windowHandle()) {
    window->installEventFilter(this);
    handle_->installEventFilter(this);
    // Also the title bar's own request, which reaches the window before the compositor answers it.
    connect(handle_, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) { StateAsked(state); });
    // A compositor that refuses the request (a fixed-size window cannot be maximized)
    // answers nothing: the window is pinned again after a while.
    requested_.setSingleShot(true);
    requested_.setInterval(3000);
    connect(&requested_, &QTimer::timeout, this, [this] { Restored(); });
}

void FixedSizeGuard::StateAsked(Qt::WindowState state) {
    if (state == Qt::WindowMinimized) Minimized();
    if (!(state & Large)) return;
    Unpin();
    if (!confirmed_) requested_.start();
}

bool FixedSizeGuard::eventFilter(QObject* watched, QEvent* event) {
    // The compositor's word on the state, after it has resized the window to match.
    if (watched == handle_ && event->type() == QEvent::WindowStateChange && event->spontaneous()) StateGiven();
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

void FixedSizeGuard::StateGiven() {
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

// A modal window that xdg-shell has minimized cannot be asked back, and would leave its
// main window blocked: it is shown again as a new surface, once it is the modal window
// on top. (Under X11 the window manager minimizes the main window with it, and
// restores both.)
void FixedSizeGuard::Minimized() {
    if (!window_->isModal() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    if (!qobject_cast<QDialog*>(window_)) return;
    minimized_ = true;
    QTimer::singleShot(0, this, [this] { ShowAgainOnTop(); });
}

void FixedSizeGuard::ShowAgainOnTop() {
    auto* dialog = qobject_cast<QDialog*>(window_);
    if (minimized_ && dialog && modal::ShowAgain(*dialog)) minimized_ = false;
}

void FixedSizeGuard::KeepOwnSize() {
    const QSize own = window_->minimumSize();
    if (saved_ || restoring_ || (handle_->windowStates() & Large) || own != window_->maximumSize()) return;
    if (window_->size() != own) window_->resize(own);
}

void FixedSizeGuard::Unpin() {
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
void FixedSizeGuard::Restored() {
    confirmed_ = false;
    if (!saved_ || (handle_->windowStates() & Large)) return;
    restoring_ = true;
    if (window_->size() == saved_->minimum) Repin();
}

void FixedSizeGuard::Repin() {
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
