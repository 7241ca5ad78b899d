#include "fixed_size_windows.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace {

// One fixed-size window's size constraints, taken off while it is maximized.
class Pin : public QObject {
public:
    explicit Pin(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
        connect(window->windowHandle(), &QWindow::windowStateChanged, this, &Pin::StateChanged);
    }

private:
    struct Constraints {
        QSize minimum, maximum;
        std::optional<QLayout::SizeConstraint> layout;
    };

    static bool Large(Qt::WindowState s) { return s == Qt::WindowMaximized || s == Qt::WindowFullScreen; }

    // The request reaches the window before the compositor answers it: unpinned now, the
    // window draws the maximized size it is then given.
    void StateChanged(Qt::WindowState state) {
        if (Large(state) && !saved_ && window_->minimumSize() == window_->maximumSize()) {
            Constraints c{window_->minimumSize(), window_->maximumSize(), std::nullopt};
            if (QLayout* layout = window_->layout()) {
                c.layout = layout->sizeConstraint();
                layout->setSizeConstraint(QLayout::SetNoConstraint);
            }
            saved_ = c;
            restoring_ = false;
            window_->setMinimumSize(0, 0);
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else if (!Large(state) && saved_) {
            // Pinned again only once the compositor has given the normal size back: a
            // surface of the old size before that would not match the maximized state.
            restoring_ = true;
            if (window_->size() == saved_->minimum) Repin();
        }
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && restoring_ && !Large(window_->windowHandle()->windowState()))
            QTimer::singleShot(0, this, [this] { Repin(); });
        return false;
    }

    void Repin() {
        if (!saved_ || !restoring_) return;
        const Constraints c = *saved_;
        saved_.reset();
        restoring_ = false;
        if (c.layout) {
            // The layout pins the window to what it holds now, which may have changed
            // while it was maximized (another board size).
            window_->layout()->setSizeConstraint(*c.layout);
            window_->layout()->activate();
            window_->adjustSize();
        } else {
            window_->setMinimumSize(c.minimum);
            window_->setMaximumSize(c.maximum);
        }
    }

    QWidget* window_;
    std::optional<Constraints> saved_;
    bool restoring_ = false;
};

}  // namespace

void FixedSizeWindows::Install() {
    static FixedSizeWindows* watcher = nullptr;
    if (watcher) return;
    watcher = new FixedSizeWindows;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}

bool FixedSizeWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || !widget->windowHandle()) return false;
    if (widget->windowHandle()->property("prygunetsPinned").toBool()) return false;
    widget->windowHandle()->setProperty("prygunetsPinned", true);
    new Pin(widget);
    return false;
}
