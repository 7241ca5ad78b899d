// One fixed-size window's size constraints, taken off while the compositor may hand it a
// maximized or fullscreen size, and put back once it has given the normal state back; a
// size a tiling compositor hands it otherwise is not kept.
// Also sees a modal window minimized on Wayland, and has it shown again (modal_windows.h).
#pragma once

#include <QLayout>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <optional>

class QWidget;
class QWindow;

class FixedSizeGuard : public QObject {
public:
    // Lives as long as `window`, which must have its window handle.
    explicit FixedSizeGuard(QWidget* window);

private:
    struct Constraints {
        QSize minimum, maximum;
        std::optional<QLayout::SizeConstraint> layout;
    };

    bool eventFilter(QObject* watched, QEvent* event) override;
    void StateAsked(Qt::WindowState state);
    void StateGiven();
    void Minimized();
    void ShowAgainOnTop();
    void KeepOwnSize();
    void Unpin();
    void Restored();
    void Repin();

    QWidget* window_;
    QWindow* handle_;
    std::optional<Constraints> saved_;
    QTimer requested_;
    bool confirmed_ = false;
    bool restoring_ = false;
    bool minimized_ = false;  // and not yet shown again
};
